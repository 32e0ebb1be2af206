// The import source page: the program hands in where last year's data was
// kept and which block to show; the chosen type is posted.
var PrepImportSource = (function () {
    function el(id) { return document.getElementById(id); }
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        if (fields.pyOnline === 'online') el('importOnline').checked = true;
        if (fields.pyOnline === 'local') el('importLocal').checked = true;
        if (fields.nextPage) {
            var pages = document.querySelectorAll('.page');
            for (var i = 0; i < pages.length; ++i) pages[i].style.display = pages[i].id === fields.nextPage ? 'block' : 'none';
            document.body.setAttribute('data-page', fields.nextPage);
        }
    }
    return {
        receive: receive,
        onContinueImport: function (type) {
            if (!type) {
                var checked = document.querySelector('input[name=radioImport]:checked');
                type = checked ? checked.value : '';
            }
            if (!type) {
                alert('Please select an option.');
                return;
            }
            el('importType').value = type;
            el('doContinueImport').submit();
        },
        onCancel: function () { el('closeWindow').submit(); }
    };
})();
