// The firm choice page: the program hands in the firms as a data-frame
// document; the page posts the chosen firm or the cancel.
var PrepApiLogin = (function () {
    function el(id) { return document.getElementById(id); }
    function loadFirms(fields) {
        var list = el('firmList');
        list.textContent = '';
        for (var i = 0; fields.hasOwnProperty('firmID_' + i); ++i) {
            var entry = el('firmTemplate').content.firstElementChild.cloneNode(true);
            entry.id = 'firm_' + i;
            var radio = entry.querySelector('input');
            radio.id = 'user_firm_' + i;
            radio.value = fields['firmID_' + i];
            radio.checked = i === 0;
            // Names are text, whatever characters they hold.
            entry.querySelector('.practice').textContent = fields['practiceID_' + i] || '';
            entry.querySelector('.name').textContent = fields['firmName_' + i] || '';
            entry.querySelector('.location').textContent = fields['firmLoc_' + i] || '';
            list.appendChild(entry);
        }
    }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            if (fields.action === 'LoadFirmsList') loadFirms(fields);
            el('errorMessage').hidden = fields.action !== 'Failed';
        },
        onSelectFirm: function () { el('selectFirm').submit(); },
        onCancel: function () { el('closeWindow').submit(); }
    };
})();
