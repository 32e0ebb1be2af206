// The storage choice page: the header for a new practice or a new choice,
// the longer texts, and the choice posted once one is ticked.
var PrepStorage = (function () {
    function el(id) { return document.getElementById(id); }
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        var first = fields.firstStartup === '1';
        el('header_FirstStartup').style.display = first ? '' : 'none';
        el('header_Normal').style.display = first ? 'none' : '';
    }
    return {
        receive: receive,
        onShowMore: function (id) { el('show_' + id).style.display = 'none'; el(id).style.display = ''; },
        onShowLess: function (id) { el(id).style.display = 'none'; el('show_' + id).style.display = ''; },
        enableContinue: function () { el('btnContinue').classList.remove('disabled'); },
        onContinue: function () {
            if (!el('btnStorageOnline').checked && !el('btnStorageLocal').checked) return;
            el('theForm').submit();
        },
        onCancel: function () { el('closeWindow').submit(); }
    };
})();
