// The Checkout Manager's page: the program hands in the checked-out clients
// as a data-frame document; the ticked boxes post their keys.
var PrepCheckoutManager = (function () {
    function el(id) { return document.getElementById(id); }
    function boxes() { return el('Clients_Checklist').querySelectorAll('input[type=checkbox]'); }
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        var names = JSON.parse(fields.clientNames || '[]');
        var keys = JSON.parse(fields.fileNames || '[]');
        if (names.length === 0) {
            alert('There are currently no checked out items');
            el('closeWindow').submit();
            return;
        }
        var list = el('Clients_Checklist');
        for (var i = 0; i < names.length; ++i) {
            if (!names[i]) continue;
            var row = document.createElement('div');
            row.id = 'Clients_Checklist_checklist' + i;
            var box = document.createElement('input');
            box.type = 'checkbox';
            box.id = 'Clients_Checklist_check' + i;
            box.name = keys[i];
            box.value = names[i];
            var label = document.createElement('label');
            label.htmlFor = box.id;
            label.textContent = names[i];
            row.appendChild(box);
            row.appendChild(label);
            list.appendChild(row);
        }
    }
    return {
        receive: receive,
        selectAll: function (on) {
            var all = boxes();
            for (var i = 0; i < all.length; ++i) all[i].checked = on;
        },
        undo: function () {
            var ticked = [];
            var all = boxes();
            for (var i = 0; i < all.length; ++i) if (all[i].checked) ticked.push(all[i].value);
            if (ticked.length === 0) {
                alert('Please select at least one client.');
                return;
            }
            var text = 'Are you sure you wish to clear the checkout status for the following clients?\n\n';
            for (var j = 0; j < ticked.length && j < 30; ++j) text += '  ' + ticked[j] + '\n';
            if (ticked.length > 30) text += '     ...';
            if (confirm(text)) el('theForm').submit();
        },
        cancel: function () { el('closeWindow').submit(); }
    };
})();
