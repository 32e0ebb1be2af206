// The filing page's print list: the element <qr-ef-print-layout> becomes a
// tree of check boxes, one branch per submitted return, one box per item;
// "Print Selected Items" posts the ticked items (action "printlist").
(function () {
    'use strict';
    var treeId = 'printlist_tree';

    function labelOf(value) {
        if (!value) return '';
        var parts = value.substring(1).split(value.charAt(0));
        return parts.length > 2 ? parts[2] : '';
    }

    function box(name, value, id, parentId) {
        var input = document.createElement('input');
        input.type = 'checkbox';
        input.id = id;
        if (name) input.name = name;
        if (value) input.value = value;
        input.setAttribute('data-tree-id', id);
        input.setAttribute('data-tree-parent', parentId || '');
        return input;
    }

    function children(root, id) {
        return root.querySelectorAll('input[data-tree-parent="' + id + '"]');
    }

    function updateParent(root, input) {
        var parentId = input.getAttribute('data-tree-parent');
        if (!parentId) return;
        var parent = document.getElementById(parentId);
        var boxes = children(root, parentId), ticked = 0;
        for (var i = 0; i < boxes.length; ++i) if (boxes[i].checked) ++ticked;
        parent.checked = ticked === boxes.length && ticked > 0;
        parent.indeterminate = ticked > 0 && ticked < boxes.length;
    }

    function post(root) {
        // Posted into a hidden frame: the page itself stays.
        var frame = document.getElementById(treeId + '_frame');
        if (!frame) {
            frame = document.createElement('iframe');
            frame.id = frame.name = treeId + '_frame';
            frame.style.display = 'none';
            document.body.appendChild(frame);
        }
        var form = document.createElement('form');
        form.method = 'post';
        form.action = 'about:blank';
        form.target = frame.name;
        form.style.display = 'none';
        var add = function (name, value) {
            var field = document.createElement('input');
            field.type = 'hidden';
            field.name = name;
            field.value = value;
            form.appendChild(field);
        };
        add('action', 'printlist');
        add('printtree_id', '1');
        var named = root.querySelectorAll('input[name]');
        for (var i = 0; i < named.length; ++i)
            if (named[i].checked) add(named[i].name, named[i].value);
        document.body.appendChild(form);
        form.submit();
        document.body.removeChild(form);
    }

    // The program writes quotes and backslashes of its texts as "#QUOT;" and
    // "#SOL;" so they cannot end the element's attribute.
    function decode(text) {
        return String(text).replace(/#QUOT;/g, '"').replace(/#SOL;/g, '\\');
    }

    function readData(element) {
        var data = {}, decoded = {};
        try { data = JSON.parse(element.getAttribute('priv-attrs') || '{}'); } catch (e) { data = {}; }
        if (!data || typeof data !== 'object') return decoded;
        Object.keys(data).forEach(function (name) {
            if (Array.isArray(data[name])) decoded[decode(name)] = data[name].map(decode);
        });
        return decoded;
    }

    function build(element) {
        var data = readData(element);
        var root = document.createElement('div');
        root.className = 'printlist-tree';
        root.id = treeId;
        var list = document.createElement('ul');
        var node = 0, group = 0;
        Object.keys(data).forEach(function (name) {
            var items = data[name];
            if (!Array.isArray(items) || items.length === 0) return;
            var groupId = treeId + '_group_' + (++group);
            var branch = document.createElement('li');
            var head = document.createElement('label');
            head.appendChild(box(null, null, groupId, ''));
            head.appendChild(document.createTextNode(' ' + name));
            branch.appendChild(head);
            var leaves = document.createElement('ul');
            items.forEach(function (value) {
                var id = treeId + '_node_' + (++node);
                var leaf = document.createElement('li');
                var label = document.createElement('label');
                label.appendChild(box(id, value, id, groupId));
                label.appendChild(document.createTextNode(' ' + labelOf(value)));
                leaf.appendChild(label);
                leaves.appendChild(leaf);
            });
            branch.appendChild(leaves);
            list.appendChild(branch);
        });
        root.appendChild(list);
        root.addEventListener('change', function (event) {
            var input = event.target;
            var kids = children(root, input.getAttribute('data-tree-id'));
            for (var i = 0; i < kids.length; ++i) kids[i].checked = input.checked;
            updateParent(root, input);
        });
        var print = document.createElement('button');
        print.type = 'button';
        print.id = treeId + '_print';
        print.textContent = 'Print Selected Items';
        print.addEventListener('click', function () { post(root); });
        root.appendChild(print);
        element.innerHTML = '';
        element.appendChild(root);
    }

    if (window.customElements && !window.customElements.get('qr-ef-print-layout')) {
        window.customElements.define('qr-ef-print-layout', class extends HTMLElement {
            connectedCallback() { build(this); }
        });
    }
    window.PrintListTree = { build: build };
})();
