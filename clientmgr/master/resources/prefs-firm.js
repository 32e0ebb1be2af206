// The Practice tab: the practice id and the practice's first location.
var MasterPrefsFirm = (function () {
    var online = false;
    function el(id) { return document.getElementById(id); }
    var fill = PageData.fill;
    function copy(fields) {
        var form = el('updateSettings_firm');
        var controls = form.querySelectorAll('input[id], select[id]');
        for (var i = 0; i < controls.length; ++i) {
            var id = controls[i].id;
            if (!(id in fields)) continue;
            if (controls[i].type === 'checkbox') controls[i].checked = fields[id] === '1';
            else controls[i].value = fields[id];
        }
    }
    function onData(fields) {
        if (fields.action === 'InitDataFrame') {
            online = fields.IsPrepOnline === '1';
            var states = JSON.parse(fields.StateNames || '[]');
            fill(el('PrepLocation_State'), states, JSON.parse(fields.StateValues || '[]'));
            var countries = JSON.parse(fields.CountriesList || '[]');
            fill(el('PrepLocation_Country'), countries, countries);
            copy(fields);
            // Each field takes the keys of its type, wherever the tab is shown.
            PageFields.attach(el('updateSettings_firm'));
            el('PrepPracticeID').disabled = online;
            el('firmSection').onDisableSection = function () { if (online) el('PrepPracticeID').disabled = true; };
        } else if (fields.action === 'UpdateSettings' && fields.PrepLocation_ID !== '-1') {
            el('PrepLocation_ID').value = fields.PrepLocation_ID;
        }
    }
    function saveMasterPrefs() {
        // An unticked box is posted as "0".
        var box = el('PrepLocation_SE');
        if (box.disabled) return el('updateSettings_firm').submit();
        var ticked = box.checked;
        box.value = ticked ? '1' : '0';
        box.checked = true;
        el('updateSettings_firm').submit();
        box.checked = ticked;
        box.value = '1';
    }
        // Every field by its data type; the first refused gets the cursor.
    function validateCurrentTab() { return PageFields.validate(el('frameOrganization')); }
    var tab = { onData: onData, validateCurrentTab: validateCurrentTab, saveMasterPrefs: saveMasterPrefs };
    MasterPrefs.register(0, tab);
    return tab;
})();
