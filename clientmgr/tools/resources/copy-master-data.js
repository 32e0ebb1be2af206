// Copy master data: the clients of the chosen return type, then the master
// forms. A client's box is named by its identifier, URI-encoded as the
// program reads it back; names are set as text, never markup.
var ClientPage = (function () {
    var kAllTypes = 'All Return Types';
    var kNoClientsText = 'There are currently no clients';
    var kNoneSelectedText = 'You do not have any clients selected';
    var kNoFormsText = 'Please select Master Data to Transfer';
    var kConfirmText = 'You are about to transfer Master Form data to the specified client(s)\n\n' +
        'This process will alter the client(s) copy of the selected Master Form informations\n\n' +
        'This could take several minutes to run, depending on the size of your client list.\n\n' +
        'Do you wish to continue?';
    var names = [], ids = [], types = [];

    function el(id) { return document.getElementById(id); }
    function list(fields, key) {
        try { var value = JSON.parse(fields[key] || '[]'); return Array.isArray(value) ? value : []; } catch (e) { return []; }
    }
    function boxes() { return el('Clients_Checklist').querySelectorAll('input[type=checkbox]'); }
    function say(text) { el('message').textContent = text; }
    function fill(type) {
        var checklist = el('Clients_Checklist');
        checklist.innerHTML = '';
        for (var i = 0; i < names.length; ++i) {
            if (!names[i] || (type !== kAllTypes && types[i] !== type)) continue;
            var label = document.createElement('label');
            var box = document.createElement('input');
            box.type = 'checkbox';
            box.name = encodeURIComponent(ids[i] || '');
            box.value = names[i];
            label.appendChild(box);
            label.appendChild(document.createTextNode(' ' + names[i]));
            checklist.appendChild(label);
        }
    }
    function start(fields) {
        names = list(fields, 'clientNames');
        ids = list(fields, 'fileNames');
        types = list(fields, 'clientReturnTypes');
        if (names.length === 0) {
            alert(kNoClientsText);
            el('closeWindow').submit();
            return;
        }
        var selected = fields.selectedType || kAllTypes;
        var offered = list(fields, 'returnTypes');
        var choice = el('product-select');
        for (var i = 0; i < offered.length; ++i) {
            var option = document.createElement('option');
            option.text = offered[i];
            option.value = offered[i];
            choice.appendChild(option);
        }
        choice.value = selected;
        if (choice.value !== selected) { choice.selectedIndex = 0; selected = choice.value || kAllTypes; }
        fill(selected);
    }
    function anyTicked(nodes) {
        for (var i = 0; i < nodes.length; ++i) if (nodes[i].checked) return true;
        return false;
    }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', function () { start(fields); });
            else start(fields);
        },
        refused: function (text) { say(text); },
        // Another type lists its clients afresh; ticks are not kept.
        listType: function (type) { say(''); fill(type); },
        select: function (on) { var b = boxes(); for (var i = 0; i < b.length; ++i) b[i].checked = on; },
        showForms: function () {
            if (!anyTicked(boxes())) { say(kNoneSelectedText); return; }
            say('');
            el('clientStep').hidden = true;
            el('formStep').hidden = false;
        },
        ok: function () {
            var forms = [el('chargeBy'), el('billingInvoice'), el('instructionLetter'), el('psLetter')];
            if (!anyTicked(forms)) { say(kNoFormsText); return; }
            if (!confirm(kConfirmText)) { el('closeWindow').submit(); return; }
            el('okButton').disabled = true;
            el('theForm').submit();
        },
        cancel: function () { el('closeWindow').submit(); }
    };
})();
