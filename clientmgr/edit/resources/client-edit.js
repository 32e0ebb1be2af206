// The client information editor: the program hands in its fields as a data
// frame; OK checks the names and the address, then posts the form; Cancel
// posts the cancel form. The program checks each input as the interview
// does; its refusal shows above the form and the input it names takes the
// focus.
var ClientPage = (function () {
    function el(id) { return document.getElementById(id); }
    var data = {};
    var typeText = 'Taxpayer';
    // Groups shown and the business name inputs' posted names, by type.
    var types = {
        '1040': { groups: ['clientinfo_individual', 'contactinfo_noname'], text: 'Taxpayer', hide: 'ClientSuite' },
        '990': { groups: ['clientinfo_business', 'contactinfo_business'], text: 'Exempt Organization', names: ['ExemptName', 'ExemptDBAName'], hide: 'ClientApt' },
        '1041': { groups: ['clientinfo_estate', 'contactinfo_noname'], text: 'Estate or Trust' },
        '1065': { groups: ['clientinfo_business', 'contactinfo_business'], text: 'Partnership', names: ['PartnershipName', 'PartnershipDBAName'], hide: 'ClientApt' },
        '1120': { groups: ['clientinfo_business', 'contactinfo_business'], text: 'C Corporation', names: ['CCorporationName', 'CCorporationDBAName'], hide: 'ClientApt' },
        '1120S': { groups: ['clientinfo_business', 'contactinfo_business'], text: 'S Corporation', names: ['SCorporationName', 'SCorporationDBAName'], hide: 'ClientApt' }
    };
    var allGroups = ['clientinfo_individual', 'clientinfo_estate', 'clientinfo_business', 'contactinfo_noname', 'contactinfo_business'];
    function list(key) {
        try { return JSON.parse(data[key] || '[]'); } catch (e) { return []; }
    }
    function setGroup(id, on) {
        el(id).hidden = !on;
        var controls = el(id).querySelectorAll('input, select, textarea');
        for (var i = 0; i < controls.length; ++i) controls[i].disabled = !on;
    }
    function configure() {
        var type = types[data.productType] || types['1040'];
        typeText = type.text;
        for (var i = 0; i < allGroups.length; ++i) setGroup(allGroups[i], type.groups.indexOf(allGroups[i]) >= 0);
        if (type.names) { el('BusName').name = type.names[0]; el('DBAName').name = type.names[1]; }
        if (type.hide) { setGroup(type.hide + 'Row', false); }
        if (data.productType === '1041') el('ClientStreetLabel').textContent = 'Fiduciary Address';
        var spans = document.querySelectorAll('.client-type');
        for (var j = 0; j < spans.length; ++j) spans[j].textContent = typeText;
    }
    function fillLists() {
        var selects = document.querySelectorAll('select[data-names]');
        for (var i = 0; i < selects.length; ++i) {
            var names = list(selects[i].getAttribute('data-names'));
            for (var n = 0; n < names.length; ++n) names[n] = String(names[n]).replace(/ /g, '\u00a0');
            PageData.fill(selects[i], names, list(selects[i].getAttribute('data-values')));
        }
    }
    function fillValues() {
        var controls = el('theForm').querySelectorAll('input, select, textarea');
        for (var i = 0; i < controls.length; ++i) {
            var name = controls[i].name;
            if (name in data) controls[i].value = data[name];
        }
    }
    function fillAppointments() {
        if (data.showAppointments === '0') { el('apptPage').hidden = true; return; }
        var names = list('apptNames');
        var times = list('apptTimes');
        var body = el('apptlist').tBodies[0];
        for (var i = 0; i < names.length; ++i) {
            var row = body.insertRow();
            row.insertCell().textContent = names[i];
            row.insertCell().textContent = times[i] || '';
        }
    }
    function first() {
        if (!el('TaxpayerFName').disabled) return el('TaxpayerFName');
        if (!el('EstateName').disabled) return el('EstateName');
        return el('BusName');
    }
    function fail(text, element) {
        el('message').textContent = text;
        if (element) { showTab(element.closest('#prepPage') ? 'prepPage' : 'mainPage'); element.focus(); }
        return false;
    }
    function blankValue(v) { return v === '' || v === ' '; }
    function check() {
        if (!el('TaxpayerFName').disabled && (el('TaxpayerFName').value === '' || el('TaxpayerLName').value === ''))
            return fail('Missing First or Last Name.', el('TaxpayerFName').value === '' ? el('TaxpayerFName') : el('TaxpayerLName'));
        if (!el('EstateName').disabled && el('EstateName').value === '') return fail('Missing Estate Name.', el('EstateName'));
        if (!el('BusName').disabled && el('BusName').value === '') return fail('Missing ' + typeText + ' Name.', el('BusName'));
        if (!blankValue(el('ClientState').value) && !blankValue(el('ClientCountry').value))
            return fail('Invalid State. State must be set to Foreign when using a Foreign Country.', el('ClientState'));
        var controls = el('theForm').querySelectorAll('input, select, textarea');
        for (var i = 0; i < controls.length; ++i) {
            var value = controls[i].value;
            for (var c = 0; c < value.length; ++c)
                if (value.charCodeAt(c) > 128) return fail('One or more invalid characters have been entered into this field', controls[i]);
        }
        var amount = el('AmountPaid').value.replace(/[$,\s]/g, '');
        if (amount !== '' && !/^-?\d{0,11}(\.\d{0,2})?$/.test(amount)) return fail('Please enter a valid amount.', el('AmountPaid'));
        return true;
    }
    function showTab(id) {
        el('mainPage').hidden = id !== 'mainPage';
        el('prepPage').hidden = id !== 'prepPage';
        el('tabClient').className = id === 'mainPage' ? 'active' : '';
        el('tabPrep').className = id === 'prepPage' ? 'active' : '';
        return false;
    }
    function receive(text) {
        data = PageData.fieldsOf(text);
        var start = function () {
            configure();
            fillLists();
            fillValues();
            fillAppointments();
            var isNew = el('TaxpayerFName').value === '' && el('EstateName').value === '' && el('BusName').value === '';
            el('newClientMessage').hidden = !isNew;
            first().focus();
            first().select();
            el('ClientNotes').addEventListener('keyup', cutNotes);
            el('ClientNotes').addEventListener('blur', cutNotes);
            el('theForm').onkeydown = okOnEnter;
        };
        if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start); else start();
    }
    function ok() { if (check()) el('theForm').submit(); }
    // Enter in a field is OK, as in any dialog; a note keeps its new lines.
    function okOnEnter(e) {
        var tag = e.target && e.target.tagName;
        if (e.key !== 'Enter' || tag === 'TEXTAREA' || tag === 'BUTTON' || tag === 'A') return;
        e.preventDefault();
        ok();
    }
    function cutNotes() {
        if (el('ClientNotes').value.length > 240) el('ClientNotes').value = el('ClientNotes').value.substring(0, 240);
    }
    return {
        receive: receive,
        showTab: showTab,
        // The program's refusal names the input it is about, by its posted name.
        refused: function (text, name) {
            var element = name ? el('theForm').querySelector('[name="' + name + '"]:not([disabled])') : null;
            fail(text, element);
            if (element && element.select) element.select();
        },
        ok: ok,
        cancel: function () { el('closeWindow').submit(); }
    };
})();
