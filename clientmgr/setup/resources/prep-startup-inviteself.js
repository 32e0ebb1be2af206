// The setup wizard's assignment of a preparer to the signed-in account.
var PrepStartupInviteSelf = (function () {
    var needsInvite = false;
    function el(id) { return document.getElementById(id); }
    var chooseText = 'Please choose or create a preparer to assign to your Quorin account';
    function submit(id) {
        el('Preparer_ID').value = String(id);
        el('doInvitePrep').submit();
    }
    function onData(fields) {
        needsInvite = fields.needsInvite === '1';
        if (fields.action === 'InitDataFrame') {
            var list = el('List_Invite_Preparers');
            list.innerHTML = '';
            if (!needsInvite) return;
            var names = JSON.parse(fields.prepNames || '[]');
            var values = JSON.parse(fields.prepValues || '[]');
            for (var i = 0; i < names.length; ++i) {
                var row = el('template_invite_preplist').firstElementChild.cloneNode(true);
                var radio = row.querySelector('input');
                radio.id = 'RadioPrep_' + i;
                radio.value = values[i];
                row.querySelector('.prepname').textContent = names[i];
                list.appendChild(row);
            }
        } else if (fields.action === 'InvitePreparer' && !needsInvite) {
            PrepStartup.onFinishedInvite();
        }
    }
    return {
        onData: onData,
        onDoInvite: function () {
            var checked = document.querySelector('#List_Invite_Preparers input:checked');
            var id = checked ? parseInt(checked.value, 10) : -1;
            if (!(id > 0)) { alert(chooseText); return; }
            submit(id);
        },
        onNew: function () { submit(-1); },
        validateCurrentTab: function () {
            if (!needsInvite) return true;
            alert(chooseText);
            return false;
        }
    };
})();
