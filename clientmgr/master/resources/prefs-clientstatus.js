// The Client Status tab: the return and pay statuses, each edit and delete
// posted at once.
var MasterPrefsClientStatus = (function () {
    var lists = { 'return': [], 'pay': [] };
    var target = null;
    function el(id) { return document.getElementById(id); }
    function isProtected(text) {
        var upper = text.toUpperCase();
        return upper === 'NEW RETURN' || upper === 'IMPORTED';
    }
    function post(type, edit, row, value) {
        el('EditStatus_StatusType').value = type;
        el('EditStatus_EditType').value = edit;
        el('EditStatus_ID').value = row.id;
        el('EditStatus_Value').value = value;
        target = edit === 'edit' ? row : null;
        el('doEditStatus').submit();
    }
    function sort(type) {
        lists[type].sort(function (a, b) {
            var x = a.text.toLowerCase(), y = b.text.toLowerCase();
            return x < y ? -1 : x > y ? 1 : 0;
        });
    }
    var link = PageData.link;
    function edit(type, row) {
        if (row.text !== '' && isProtected(row.text)) {
            alert('The status "' + row.text + '" may not be edited.');
            return;
        }
        var cell = row.cell;
        var input = document.createElement('input');
        input.type = 'text';
        input.maxLength = 25;
        input.value = row.text;
        cell.textContent = '';
        cell.appendChild(input);
        input.focus();
        input.select();
        input.onkeydown = function (event) { if (event.key === 'Enter') { event.preventDefault(); input.blur(); } };
        input.onblur = function () {
            var value = input.value;
            if (value === '') {
                lists[type].splice(lists[type].indexOf(row), 1);
                post(type, 'delete', row, '');
            } else {
                row.text = value;
                sort(type);
                post(type, 'edit', row, value);
            }
            draw(type);
        };
    }
    function remove(type, row) {
        if (lists[type].length === 1) {
            alert('You must keep at least one status.');
            return;
        }
        if (isProtected(row.text)) {
            alert('The status "' + row.text + '" may not be deleted.');
            return;
        }
        if (!confirm('Are you sure you want to delete this status?')) return;
        post(type, 'delete', row, '');
        lists[type].splice(lists[type].indexOf(row), 1);
        draw(type);
    }
    function draw(type) {
        var body = el(type === 'return' ? 'List_ClientReturnStatus' : 'List_ClientPayStatus').tBodies[0];
        body.innerHTML = '';
        lists[type].forEach(function (row) {
            var tr = body.insertRow();
            tr.insertCell().appendChild(link('Edit', function () { edit(type, row); }));
            row.cell = tr.insertCell();
            row.cell.textContent = row.text;
            tr.insertCell().appendChild(link('Delete', function () { remove(type, row); }));
        });
    }
    function load(type, texts, ids) {
        lists[type] = [];
        for (var i = 0; i < texts.length; ++i)
            if (texts[i] !== '') lists[type].push({ text: texts[i], id: i < ids.length ? ids[i] : '-1' });
        sort(type);
        draw(type);
    }
    function add(type) {
        var row = { text: '', id: '-1' };
        lists[type].push(row);
        draw(type);
        edit(type, row);
    }
    function onData(fields) {
        if (fields.action === 'InitDataFrame') {
            load('return', JSON.parse(fields.ClientStatus_Return || '[]'), JSON.parse(fields.ClientStatusID_Return || '[]'));
            load('pay', JSON.parse(fields.ClientStatus_Pay || '[]'), JSON.parse(fields.ClientStatusID_Pay || '[]'));
            el('addReturnStatus').onclick = function (event) { event.preventDefault(); add('return'); };
            el('addPayStatus').onclick = function (event) { event.preventDefault(); add('pay'); };
        } else if (fields.action === 'EditStatus') {
            if (target && fields.statusID && fields.statusID !== '-1') target.id = fields.statusID;
            target = null;
        }
    }
    function save() {
        el('ClientStatus_Return').value = JSON.stringify(lists['return'].map(function (r) { return r.text; }));
        el('ClientStatus_Pay').value = JSON.stringify(lists.pay.map(function (r) { return r.text; }));
        el('updateSettings_clientstatus').submit();
    }
    var tab = { onData: onData, validateCurrentTab: function () { return true; }, saveMasterPrefs: save };
    MasterPrefs.register(2, tab);
    return tab;
})();
