// The import wizard's page: the program answers each post with a data-frame
// document; its fields choose the block shown, the text variants of the
// import type and the preview.
var PrepImportWizard = (function () {
    function el(id) { return document.getElementById(id); }
    var busy = false;
    function layoutPreparers(table, names) {
        var maxRows = parseInt(table.getAttribute('data-maxRows'), 10);
        var maxCols = parseInt(table.getAttribute('data-maxCols'), 10);
        var rows = Math.min(names.length, maxRows);
        var cols = Math.min(Math.ceil(names.length / maxRows), maxCols);
        table.innerHTML = '';
        for (var r = 0; r < rows; ++r) {
            var tr = table.insertRow(-1);
            for (var c = 0; c < cols; ++c) {
                var index = c * rows + r;
                tr.insertCell(-1).textContent = index < names.length ? names[index] : '';
            }
        }
    }
    function receive(text) {
        busy = false;
        var fields = PageData.fieldsOf(text);
        if (!fields.nextPage) return;
        var pages = document.querySelectorAll('.page');
        for (var i = 0; i < pages.length; ++i) pages[i].style.display = pages[i].id === fields.nextPage ? 'block' : 'none';
        var typed = document.querySelectorAll('[data-importType]');
        for (var j = 0; j < typed.length; ++j) {
            var types = typed[j].getAttribute('data-importType').split(';');
            typed[j].style.display = types.indexOf(fields.importType) >= 0 ? '' : 'none';
        }
        el('prepDataPreview_PracticeID').textContent = fields.preview_practiceID || '';
        el('prepDataPreview_PracticeLocation').textContent = fields.preview_practiceLoc || '';
        el('prepDataPreview_Source').textContent = fields.preview_source || '';
        layoutPreparers(el('prepDataPreview_Preparers'), JSON.parse(fields.preview_prepList || '[]'));
        var errors = JSON.parse(fields.importErrors || '[]');
        var list = el('importErrors');
        list.innerHTML = '';
        for (var k = 0; k < errors.length; ++k) {
            var item = document.createElement('li');
            item.textContent = errors[k];
            list.appendChild(item);
        }
        el('importErrorsBlock').style.display = errors.length ? 'block' : 'none';
        document.body.setAttribute('data-page', fields.nextPage);
    }
    return {
        receive: receive,
        post: function (action) {
            if (busy) return;
            busy = true;
            el('action').value = action;
            el('postForm').submit();
        },
        onCancel: function () { busy = false; PrepImportWizard.post('cancel'); }
    };
})();
