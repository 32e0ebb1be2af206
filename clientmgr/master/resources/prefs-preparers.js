// The Preparers tab: the list, the editor behind Add and Edit, the default
// preparer of this login (local practices).
var MasterPrefsPreparers = (function () {
    var online = false;
    function el(id) { return document.getElementById(id); }
    function post(id, remove, invite) {
        el('EditPreparer_ID').value = id;
        el('EditPreparer_Delete').value = remove ? '1' : '0';
        el('EditPreparer_ShowInvite').value = invite ? '1' : '0';
        el('doEditPrep').submit();
    }
    var link = PageData.link;
    function rows(fields) {
        var names = JSON.parse(fields.PrepList || '[]');
        var ids = JSON.parse(fields.PrepIDList || '[]');
        var extras = JSON.parse(fields.PrepExtraData || '[]');
        var list = [];
        for (var i = 0; i < names.length; ++i)
            if (names[i] !== '') list.push({ name: names[i], id: i < ids.length ? ids[i] : '-1', extra: i < extras.length ? extras[i] : '' });
        list.sort(function (a, b) { return a.name.toLowerCase() < b.name.toLowerCase() ? -1 : a.name.toLowerCase() > b.name.toLowerCase() ? 1 : 0; });
        return list;
    }
    function load(fields) {
        el('PrepList').value = fields.PrepList || '[]';
        el('PrepIDList').value = fields.PrepIDList || '[]';
        el('PrepExtraData').value = fields.PrepExtraData || '[]';
        var body = el('List_Preparers').tBodies[0];
        body.innerHTML = '';
        var list = rows(fields);
        var select = el('DefaultPrep');
        var keep = select.value;
        select.innerHTML = '';
        for (var i = 0; i < list.length; ++i) {
            var row = list[i];
            var tr = body.insertRow();
            var inactive = online && row.extra === 'Deactivated';
            tr.insertCell().appendChild(inactive ? document.createTextNode('') : link('Edit', post.bind(null, row.id, false, false)));
            tr.insertCell().textContent = row.name;
            var extra = tr.insertCell();
            extra.className = 'online-only';
            extra.textContent = online ? row.extra.replace(/<[^>]*>/g, '') : '';
            tr.insertCell().appendChild(link(online ? (inactive ? 'Activate' : 'Deactivate') : 'Delete', (function (r, off) {
                return function () {
                    var question = online ? (off ? '' : 'Are you sure you want to deactivate "' + r.name + '"?')
                                          : 'Are you sure you want to delete "' + r.name + '"?';
                    if (question === '' || confirm(question)) post(r.id, true, false);
                };
            })(row, inactive)));
            if (inactive) tr.className = 'inactivePrep';
            var option = document.createElement('option');
            option.value = row.name;
            option.text = row.name;
            select.appendChild(option);
        }
        el('DefaultPrepContainer').style.display = online ? 'none' : '';
        var cells = document.querySelectorAll('#framePreparers .online-only');
        for (var j = 0; j < cells.length; ++j) cells[j].style.display = online ? '' : 'none';
        // A value no option has leaves nothing selected.
        select.value = keep;
        if ('DefaultPrep' in fields) {
            if (online) el('OLDefaultPrep').value = fields.DefaultPrep;
            else select.value = fields.DefaultPrep;
        }
    }
    function onData(fields) {
        if (fields.action === 'InitDataFrame') {
            online = fields.isPrepOnline === '1';
            el('List_Preparers_Add').onclick = function (event) { event.preventDefault(); post('-1', false, false); };
            load(fields);
        } else if (fields.action === 'RefreshPrepList') {
            load(fields);
        }
    }
    function validateCurrentTab() {
        if (online) {
            if (el('OLDefaultPrep').value !== '') return true;
            alert('You must assign a preparer to your WAYP account. See the "Invite" tab in Preparer Information for further instructions.');
            return false;
        }
        if (el('DefaultPrep').value !== '') return true;
        el('DefaultPrep').focus();
        alert('You must select a default preparer. Select a default preparer before continuing or add a new preparer.');
        return false;
    }
    var tab = { onData: onData, validateCurrentTab: validateCurrentTab, saveMasterPrefs: function () { el('updateSettings_preparers').submit(); } };
    MasterPrefs.register(1, tab);
    return tab;
})();
