// The preparer editor's page: the program's answers come in as data-frame
// documents; OK posts the preparer, Cancel the cancel form.
var PrepInfo = (function () {
    function el(id) { return document.getElementById(id); }
    var fill = PageData.fill;
    // An online administrator edits the preparer's rights: each a hidden
    // input the Allow and Deny buttons write into.
    var practiceRights = [
        ['Edit Practice Information', 'PrepUser_Rights_Edit_Practice'],
        ['Edit Preparer Information', 'PrepUser_Rights_Edit_Prep'],
        ['Edit Client Status Options', 'PrepUser_Rights_Edit_Client_Status'],
        ['Change General Filing Settings', 'PrepUser_Rights_Change_Gen_Filing'],
        ['Change Miscellaneous Settings', 'PrepUser_Rights_Change_Misc'],
        ['Change Calculation Settings', 'PrepUser_Rights_Change_Calc'],
        ['Edit Master Forms', 'PrepUser_Rights_Edit_MasterForms']];
    var clientRights = [
        ['Create New Returns', 'PrepUser_Rights_Create'],
        ['Open Existing Returns', 'PrepUser_Rights_Open'],
        ['Delete Existing Returns', 'PrepUser_Rights_Delete'],
        ['Import Client Information', 'PrepUser_Rights_Import'],
        ['Export Client Information', 'PrepUser_Rights_Export'],
        ['Print Client Information', 'PrepUser_Rights_Print'],
        ['E-file/Online Backup Returns', 'PrepUser_Rights_EFile']];
    var isOwner = false;
    var isCurrentPrep = false;
    function radioButton(right, value, caption) {
        var label = document.createElement('label');
        var radio = document.createElement('input');
        radio.type = 'radio';
        radio.name = right + '_Radio';
        radio.value = value;
        radio.setAttribute('data-settings', right);
        radio.onclick = function () { el(right).value = value; };
        label.appendChild(radio);
        label.appendChild(document.createTextNode(caption));
        return label;
    }
    function addRights(container, rights) {
        for (var i = 0; i < rights.length; ++i) {
            var row = document.createElement('div');
            row.className = 'pi-field';
            var caption = document.createElement('span');
            caption.className = 'pi-right';
            caption.textContent = rights[i][0];
            var hidden = document.createElement('input');
            hidden.type = 'hidden';
            hidden.id = hidden.name = rights[i][1];
            hidden.value = '1';
            row.appendChild(caption);
            row.appendChild(hidden);
            row.appendChild(radioButton(rights[i][1], '1', 'Allow'));
            row.appendChild(radioButton(rights[i][1], '0', 'Deny'));
            container.appendChild(row);
        }
    }
    function rightsRadios() { return el('Container_StdPermissions').querySelectorAll('input[type=radio]'); }
    // A ticked administrator box allows every right; the rights are then
    // not posted. The practice owner and the user himself stay administrators.
    function onChangeAdmin(warn) {
        var box = el('PrepUser_Rights_Admin');
        if (warn && !box.checked && (isOwner || isCurrentPrep)) {
            box.checked = true;
            alert(isOwner ? 'You cannot remove Admin permissions from the Practice Owner.'
                          : 'You cannot remove Admin permissions from yourself.');
            return;
        }
        var section = el('Container_StdPermissions');
        var radios = rightsRadios();
        if (box.checked) {
            for (var i = 0; i < radios.length; ++i) {
                radios[i].checked = radios[i].value === '1';
                el(radios[i].getAttribute('data-settings')).value = '1';
            }
            el('PrepUser_Rights_View_Client_List').value = 'Entire Practice';
        }
        section.className = box.checked ? 'disabled-section' : '';
        var inputs = section.querySelectorAll('input, select');
        for (var j = 0; j < inputs.length; ++j) inputs[j].disabled = box.checked;
    }
    // The invitation screen the program's answer calls for; none of its
    // keys leaves the screen as it is.
    function showInviteScreen(fields) {
        var screen = null;
        if (fields.inviteSuccess === '1') screen = fields.inviteType === 'self' ? 'invite_SuccessSelf' : 'invite_SuccessEmail';
        else if (fields.isAssigned === '1') screen = 'invite_Assigned';
        else if (fields.isInvited === '1') screen = 'invite_AlreadySent';
        else if (fields.hasCurrentPrep === '1') screen = 'invite_Default';
        else if (fields.hasCurrentPrep === '0') screen = 'invite_NeedSelf';
        if (screen === null) return;
        var screens = el('frameInvite').querySelectorAll('.pi-invite');
        for (var i = 0; i < screens.length; ++i) screens[i].style.display = screens[i].id === screen ? 'block' : 'none';
    }
    function onlineSettings(fields) {
        if ('PrepUser_Rights_SuperAdmin' in fields) {
            isOwner = fields.PrepUser_Rights_SuperAdmin === '1';
            if (isOwner) el('PrepUser_Rights_Admin').checked = true;
        }
        if ('isCurrentPrep' in fields) isCurrentPrep = fields.isCurrentPrep === '1';
        showInviteScreen(fields);
    }
    // The checks the page makes before the program makes its own.
    function refuse(id, text) {
        alert(text);
        el(id).focus();
        el(id).select();
        return false;
    }
    function validate() {
        var efin = el('efin').value;
        if (efin !== '' && !/^[0-9]{6}$/.test(efin))
            return refuse('efin', 'The Electronic Filing Identification Number (EFIN) must be a 6-digit number. ' +
                                  'Please double-check the EFIN that has been entered.');
        var rbin = el('rbin').value;
        if (rbin !== '' && rbin.length !== 8)
            return refuse('rbin', 'The Republic Bank Identification Number (RBIN) must be 8 characters in length');
        return true;
    }
    function post() {
        var radios = rightsRadios();
        for (var i = 0; i < radios.length; ++i)
            if (radios[i].checked) el(radios[i].getAttribute('data-settings')).value = radios[i].value;
        el('updatePrep').submit();
    }
    function showAddress() {
        var own = el('locationID').value === '' || el('locationID').value === '-1';
        var controls = el('ownAddress').querySelectorAll('input, select');
        for (var i = 0; i < controls.length; ++i) controls[i].disabled = !own;
    }
    function start(fields) {
        if (!el('rightsPractice').firstChild) {
            addRights(el('rightsPractice'), practiceRights);
            addRights(el('rightsClients'), clientRights);
        }
        var viewChoices = JSON.parse(fields.PrepUser_Rights_View_Client_Lists || '[""]').slice(1);
        fill(el('PrepUser_Rights_View_Client_List'), viewChoices, viewChoices);
        fill(el('state'), JSON.parse(fields.stateNames || '[""]'), JSON.parse(fields.stateIDs || '[""]'));
        fill(el('country'), JSON.parse(fields.countryNames || '[""]'), JSON.parse(fields.countryIDs || '[""]'));
        var names = JSON.parse(fields.locationNames || '[""]');
        names[0] = 'My own address';
        fill(el('locationID'), names, JSON.parse(fields.locationIDs || '[""]'));
        var controls = el('updatePrep').querySelectorAll('input[id], select[id]');
        for (var i = 0; i < controls.length; ++i) {
            var id = controls[i].id;
            if (id === 'inviteAction' || !(id in fields)) continue;
            if (controls[i].type === 'checkbox') controls[i].checked = fields[id] === '1';
            else controls[i].value = fields[id];
        }
        // A state is kept as its code; its choice reads "NY - New York".
        var options = el('state').options;
        for (var j = 0; j < options.length; ++j)
            if (fields.state && options[j].value === fields.state) el('state').selectedIndex = j;
        if (fields.locationID === '-1') el('locationID').value = '';
        var radios = rightsRadios();
        for (var r = 0; r < radios.length; ++r)
            radios[r].checked = radios[r].value === el(radios[r].getAttribute('data-settings')).value;
        var online = fields.showOnlineTabs === '1';
        el('framePermissions').style.display = online ? '' : 'none';
        el('frameInvite').style.display = online ? '' : 'none';
        if (online) {
            onlineSettings(fields);
            onChangeAdmin(false);
        }
        el('locationID').onchange = showAddress;
        el('updatePrep').onkeydown = okOnEnter;
        showAddress();
    }
    function save() {
        if (validate()) post();
    }
    // Enter in a field is OK, as in any dialog (the form has no submit button).
    function okOnEnter(e) {
        var tag = e.target && e.target.tagName;
        if (e.key !== 'Enter' || tag === 'BUTTON' || tag === 'A') return;
        e.preventDefault();
        save();
    }
    // The outcome of an invitation the program could not make.
    function showInviteFailure(fields) {
        el('inviteOutcome').textContent = fields.inviteSuccess !== '0' ? ''
            : fields.inviteType === 'email' ? 'The invitation was not sent.' : 'Your Quorin account was not assigned.';
    }
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        if (fields.action === 'UpdatePrep') {
            onlineSettings(fields);
            showInviteFailure(fields);
            if (fields.focus && el(fields.focus)) el(fields.focus).focus();
        }
        else if (fields.action === 'InitDataFrame') start(fields);
    }
    return {
        receive: receive,
        save: save,
        // Stores the preparer, then invites ("self" or "email").
        invite: function (type) {
            if (!validate()) return;
            el('inviteAction').value = type;
            post();
            el('inviteAction').value = '';
        },
        onChangeAdmin: onChangeAdmin,
        cancel: function () { el('cancelForm').submit(); }
    };
})();
