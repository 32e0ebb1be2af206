// Restore Deleted Clients: one box per deleted client, named by its key; the
// program restores only keys it listed. Names are set as text, never markup.
var ClientPage = (function () {
    function el(id) { return document.getElementById(id); }
    function boxes() { return el('clientList').querySelectorAll('input[type=checkbox]'); }
    function start(fields) {
        var names = [];
        var keys = [];
        try { names = JSON.parse(fields.clientNames || '[]'); keys = JSON.parse(fields.fileNames || '[]'); } catch (e) {}
        if (keys.length === 0) { el('message').textContent = 'There are no deleted clients.'; return; }
        for (var i = 0; i < keys.length; ++i) {
            var label = document.createElement('label');
            var box = document.createElement('input');
            box.type = 'checkbox';
            box.name = keys[i];
            box.value = 'on';
            label.appendChild(box);
            label.appendChild(document.createTextNode(' ' + names[i]));
            el('clientList').appendChild(label);
        }
    }
    return {
        receive: function (text) {
            var fields = PageData.fieldsOf(text);
            if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', function () { start(fields); });
            else start(fields);
        },
        refused: function (text) { el('message').textContent = text; },
        select: function (on) { var b = boxes(); for (var i = 0; i < b.length; ++i) b[i].checked = on; },
        ok: function () {
            var b = boxes();
            var chosen = [];
            for (var i = 0; i < b.length; ++i) if (b[i].checked) chosen.push(b[i].parentNode.textContent.trim());
            if (b.length === 0) { el('message').textContent = 'There are no deleted clients.'; return; }
            if (chosen.length === 0) { el('message').textContent = 'Please select at least one client.'; return; }
            el('theForm').submit();
        },
        cancel: function () { el('closeWindow').submit(); }
    };
})();
