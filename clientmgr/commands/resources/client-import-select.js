// The import selection: one row per client in the program's order, shown a
// page at a time; ticks live on the rows, so they survive paging. Names are
// set as text, never markup; OK posts the ticked identifiers as one JSON array.
var ClientPage = (function () {
    var kNoClientsText = 'Could not find any clients';
    var kSelectOneText = 'Please select at least one client.';
    var rows = [];      // {tr, box}
    var size = 10;      // 0: every row on one page
    var page = 0;

    function el(id) { return document.getElementById(id); }
    function list(fields, key) {
        try { var value = JSON.parse(fields[key] || '[]'); return Array.isArray(value) ? value : []; } catch (e) { return []; }
    }
    function pageCount() { return size === 0 ? 1 : Math.max(1, Math.ceil(rows.length / size)); }
    function counted() {
        var n = 0;
        for (var i = 0; i < rows.length; ++i) if (rows[i].box.checked) ++n;
        el('checkedCount').textContent = String(n);
    }
    function bounds() {
        if (rows.length === 0) return {first: 0, last: 0};
        if (size === 0) return {first: 1, last: rows.length};
        var first = page * size + 1;
        return {first: first, last: Math.min(first + size - 1, rows.length)};
    }
    function show(p) {
        page = Math.max(0, Math.min(p, pageCount() - 1));
        var b = bounds();
        for (var i = 0; i < rows.length; ++i) rows[i].tr.hidden = i + 1 < b.first || i + 1 > b.last;
        el('pageStartIndex').textContent = String(b.first);
        el('pageEndIndex').textContent = String(b.last);
        el('pageTotalIndex').textContent = String(rows.length);
        el('prevPage').disabled = page === 0;
        el('nextPage').disabled = page >= pageCount() - 1;
    }
    function addRow(name, id, type, status) {
        var tr = document.createElement('tr');
        var box = document.createElement('input');
        box.type = 'checkbox';
        box.value = id;
        box.onchange = counted;
        var cells = [box, name, type, status ? 'X' : ''];
        for (var i = 0; i < cells.length; ++i) {
            var td = document.createElement('td');
            if (typeof cells[i] === 'string') td.textContent = cells[i]; else td.appendChild(cells[i]);
            if (i === 3) td.className = 'cis-out';
            tr.appendChild(td);
        }
        el('clientRows').appendChild(tr);
        rows.push({tr: tr, box: box});
    }
    function start(fields) {
        var names = list(fields, 'clientNames');
        var ids = list(fields, 'fileNames');
        var types = list(fields, 'returnTypes');
        var statuses = list(fields, 'checkoutStatuses');
        if (names.length === 0) {
            alert(kNoClientsText);
            el('closeWindow').submit();
            return;
        }
        for (var i = 0; i < names.length; ++i)
            if (names[i]) addRow(names[i], ids[i] || '', types[i] || '', statuses[i] || '');
        show(0);
        counted();
    }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', function () { start(fields); });
            else start(fields);
        },
        refused: function (text) { el('message').textContent = text; },
        // which: 'all' or 'page'.
        tick: function (which, on) {
            for (var i = 0; i < rows.length; ++i)
                if (which === 'all' || !rows[i].tr.hidden) rows[i].box.checked = on;
            counted();
            return false;
        },
        turn: function (step) { show(page + step); },
        // The row that began the old page stays in view.
        resize: function (value) {
            var firstRow = size === 0 ? 0 : page * size;
            size = parseInt(value, 10) || 0;
            show(size === 0 ? 0 : Math.floor(firstRow / size));
        },
        ok: function () {
            var chosen = [];
            for (var i = 0; i < rows.length; ++i) if (rows[i].box.checked) chosen.push(rows[i].box.value);
            if (chosen.length === 0) { el('message').textContent = kSelectOneText; return; }
            el('selectedFilenames').value = JSON.stringify(chosen);
            el('okButton').disabled = true;
            el('doSelectClients').submit();
        },
        cancel: function () { el('closeWindow').submit(); }
    };
})();
