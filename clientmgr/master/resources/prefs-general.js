// The General tab: the firm-wide options, a section per right.
var MasterPrefsGeneral = (function () {
    var warnedLower = false;
    var toldRebuild = false;
    function el(id) { return document.getElementById(id); }
    function boxes() { return el('updateSettings_general').querySelectorAll('input[type=checkbox]'); }
    function onData(fields) {
        if (!wired) wire();
        if (fields.action !== 'InitDataFrame') return;
        var inputs = el('updateSettings_general').querySelectorAll('input[id]');
        for (var i = 0; i < inputs.length; ++i) {
            var id = inputs[i].id;
            if (!(id in fields)) continue;
            if (inputs[i].type === 'checkbox') inputs[i].checked = fields[id] === '1';
            else inputs[i].value = fields[id];
        }
    }
    function initialInvoice() { return parseInt(el('MasterPrefs_InvoiceNext_Initial').value, 10) || 0; }
    // The script runs before the page's body: its field is wired with the first answer,
    // which comes once the body is there.
    var wired = false;
    function wire() {
        wired = true;
        el('MasterPrefs_InvoiceNext').onblur = function () {
            var typed = parseInt(this.value, 10) || 0;
            if (warnedLower || typed >= initialInvoice()) return;
            warnedLower = true;
            if (!confirm('Warning: Decreasing the invoice number may result in duplicate invoice numbers in the future. Continue?'))
                this.value = el('MasterPrefs_InvoiceNext_Initial').value;
        };
    }
    function validateCurrentTab() {
        if (!toldRebuild && el('MasterPrefs_InvoiceNext').value !== el('MasterPrefs_InvoiceNext_Initial').value) {
            toldRebuild = true;
            alert('If you wish to apply the new invoice number to returns that are already added to the client manager, you must rebuild the client manager (Ctrl+Alt+Shift+P) and check the option to transfer the invoice number.');
        }
        return true;
    }
    function saveMasterPrefs() {
        // Every box of an enabled section is posted, an unticked one as "0";
        // a disabled section is not posted at all.
        var list = boxes();
        var ticked = [];
        for (var i = 0; i < list.length; ++i) {
            ticked.push(list[i].checked);
            list[i].value = list[i].checked ? '1' : '0';
            list[i].checked = true;
        }
        el('updateSettings_general').submit();
        for (var j = 0; j < list.length; ++j) {
            list[j].checked = ticked[j];
            list[j].value = '1';
        }
    }
    var tab = { onData: onData, validateCurrentTab: validateCurrentTab, saveMasterPrefs: saveMasterPrefs };
    MasterPrefs.register(5, tab);
    return tab;
})();
