// The bulk status update: three rows, each list posted only when its box is
// ticked; the program checks the choices again and runs the update.
var ClientPage = (function () {
    function el(id) { return document.getElementById(id); }
    var rows = [['prepCB', 'preparer', 'If choosing to update the preparer, you must select a preparer.'],
                ['retStatusCB', 'returnStatus', 'If choosing to update the return status, you must select a return status.'],
                ['payStatusCB', 'payStatus', 'If choosing to update the Payment status, you must select a Payment status.']];
    function list(fields, key) {
        try { return JSON.parse(fields[key] || '[]'); } catch (e) { return []; }
    }
    function start(fields) {
        if (!('preparers' in fields)) return;
        var preparers = list(fields, 'preparers');
        PageData.fill(el('preparer'), [' '].concat(preparers), [' '].concat(preparers));
        PageData.fill(el('returnStatus'), [' '].concat(list(fields, 'retStatuses')), [' '].concat(list(fields, 'retStatusIDs')));
        PageData.fill(el('payStatus'), [' '].concat(list(fields, 'payStatuses')), [' '].concat(list(fields, 'payStatusIDs')));
    }
    function tick() {
        for (var i = 0; i < rows.length; ++i) el(rows[i][1]).disabled = !el(rows[i][0]).checked;
    }
    function ok() {
        var any = false;
        for (var i = 0; i < rows.length; ++i) {
            if (!el(rows[i][0]).checked) continue;
            any = true;
            if (el(rows[i][1]).value === ' ' || el(rows[i][1]).value === '') { el('message').textContent = rows[i][2]; return; }
        }
        if (!any) { el('message').textContent = 'You must specify a field to update.'; return; }
        el('theForm').submit();
    }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', function () { start(fields); });
            else start(fields);
        },
        refused: function (text) { el('message').textContent = text; },
        tick: tick,
        ok: ok,
        cancel: function () { el('closeWindow').submit(); }
    };
})();
