// The attachment manager's page logic: the definitions come from the hidden
// inputs of the data frame, every action is posted from that frame, and the
// program's reply page calls back into attMan.
var attMan = (function () {
    var STATES = ['Alabama', 'Alaska', 'Arizona', 'Arkansas', 'California', 'Colorado', 'Connecticut', 'Delaware',
        'District of Columbia', 'Florida', 'Georgia', 'Hawaii', 'Idaho', 'Illinois', 'Indiana', 'Iowa', 'Kansas',
        'Kentucky', 'Louisiana', 'Maine', 'Maryland', 'Massachusetts', 'Michigan', 'Minnesota', 'Mississippi',
        'Missouri', 'Montana', 'Nebraska', 'Nevada', 'New Hampshire', 'New Jersey', 'New Mexico', 'New York',
        'North Carolina', 'North Dakota', 'Ohio', 'Oklahoma', 'Oregon', 'Pennsylvania', 'Rhode Island',
        'South Carolina', 'South Dakota', 'Tennessee', 'Texas', 'Utah', 'Vermont', 'Virginia', 'Washington',
        'West Virginia', 'Wisconsin', 'Wyoming'];
    var MODULES = ['Federal'].concat(STATES);
    var FRAMES = ['Initial', 'AddOptional', 'AddRequired', 'dataFrame'];
    var STATE_INITIAL = 0, STATE_OPTIONAL = 1, STATE_REQUIRED = 2;
    var FAILED = 'An error has occurred.  Please try again later.';

    var self = {
        initialized: false,
        desktop: 0,
        state: STATE_INITIAL,
        attachments: [],
        documents: [],
        busy: false,
        current: null
    };

    function frameDoc(id) {
        var frame = document.getElementById(id);
        try { return frame ? frame.contentWindow.document : null; } catch (e) { return null; }
    }
    function byId(doc, id) { return doc ? doc.getElementById(id) : null; }
    function inputsNamed(doc, id, name) {
        var found = [], all = doc.getElementsByTagName('input');
        for (var i = 0; i < all.length; ++i)
            if (all[i].id === id && (name === undefined || all[i].name === name)) found.push(all[i]);
        return found;
    }
    function value(doc, id, name) {
        var found = inputsNamed(doc, id, name);
        return found.length ? found[0].value : '';
    }
    function text(doc, tag, content) {
        var element = doc.createElement(tag);
        element.appendChild(doc.createTextNode(content));
        return element;
    }
    function link(doc, label, action) {
        var a = text(doc, 'a', label);
        a.href = '#';
        a.className = label.toLowerCase() + '-link';
        a.onclick = function () { action(); return false; };
        return a;
    }

    function readData() {
        var doc = frameDoc('dataFrame');
        self.attachments = [];
        self.documents = [];
        var definitions = inputsNamed(doc, 'attachmentDefinition');
        for (var i = 0; i < definitions.length; ++i) {
            var id = definitions[i].value;
            var a = {
                definition: id,
                module: value(doc, 'attachmentModule', id),
                specialIndex: value(doc, 'attachmentSpecialIndex', id),
                storageId: value(doc, 'attachmentStorageId', id),
                attachedTypeIndex: parseInt(value(doc, 'attachedTypeIndex', id), 10),
                category: parseInt(value(doc, 'attachmentCategory', id), 10),
                orphanName: value(doc, 'orphanName', id),
                orphanHoldCategory: parseInt(value(doc, 'orphanHoldCategory', id), 10),
                types: []
            };
            for (var n = 0; inputsNamed(doc, 'attachmentIrsName_' + n, id).length; ++n)
                a.types.push({
                    irsName: value(doc, 'attachmentIrsName_' + n, id),
                    irsDescription: value(doc, 'attachmentIrsDescription_' + n, id),
                    instructions: value(doc, 'attachmentInstructions_' + n, id)
                });
            self.attachments.push(a);
        }
        var ids = inputsNamed(doc, 'attachmentFromManagerId');
        for (var k = 0; k < ids.length; ++k)
            self.documents.push({ key: ids[k].value, name: value(doc, 'attachmentFromManagerName', ids[k].value) });
        self.managerLabel = value(doc, 'fromManagerLabelValue', 'fromManagerLabelValue');
    }

    function hasFile(a) { return a.category === 3 || a.attachedTypeIndex >= 0; }
    function shown(a) { return MODULES.indexOf(a.module) >= 0; }

    function showState(state) {
        self.state = state;
        for (var i = 0; i < 3; ++i)
            document.getElementById(FRAMES[i]).style.display = i === state ? 'block' : 'none';
    }

    function row(doc, a, isNew) {
        var tr = doc.createElement('tr');
        tr.appendChild(text(doc, 'td', a.module));
        tr.appendChild(text(doc, 'td', isNew ? 'New Optional Attachment' : a.definition));
        var actions = doc.createElement('td');
        if (!isNew && hasFile(a)) {
            actions.appendChild(link(doc, 'View', function () { self.view(a); }));
            actions.appendChild(doc.createTextNode(' '));
            actions.appendChild(link(doc, 'Delete', function () { self.remove(a); }));
        } else {
            actions.appendChild(link(doc, 'Add', function () { self.startAdd(isNew ? null : a); }));
        }
        tr.appendChild(actions);
        tr.setAttribute('data-storage-id', a.storageId);
        return tr;
    }

    function renderInitial() {
        var doc = frameDoc('Initial');
        if (!doc || !byId(doc, 'required-table')) return;
        var sections = [[3, 'invalid'], [1, 'required'], [2, 'optional']];
        var any = false;
        for (var s = 0; s < sections.length; ++s) {
            var category = sections[s][0], body = byId(doc, sections[s][1] + '-table').tBodies[0];
            while (body.firstChild) body.removeChild(body.firstChild);
            var newRow = null;
            for (var m = 0; m < MODULES.length; ++m) {
                var withFile = [], without = [];
                for (var i = 0; i < self.attachments.length; ++i) {
                    var a = self.attachments[i];
                    if (a.category !== category || a.module !== MODULES[m]) continue;
                    if (hasFile(a)) withFile.push(a);
                    else if (category !== 2) without.push(a);
                    else if (!newRow) newRow = a;
                }
                var list = withFile.concat(without);
                for (var j = 0; j < list.length; ++j) body.appendChild(row(doc, list[j], false));
            }
            if (newRow) body.appendChild(row(doc, newRow, true));
            var has = body.rows.length > 0;
            byId(doc, sections[s][1] + '-section').style.display = has ? 'block' : 'none';
            any = any || has;
        }
        byId(doc, 'no-attachments').style.display = any ? 'none' : 'block';
        if (typeof doc.defaultView.roundCorners === 'function') doc.defaultView.roundCorners(doc);
    }

    function option(doc, select, label, id, name) {
        var o = text(doc, 'option', label);
        o.value = id;
        if (name !== undefined) o.setAttribute('name', name);
        select.appendChild(o);
    }
    function clear(select) { while (select.firstChild) select.removeChild(select.firstChild); }
    function addFrame() { return self.state === STATE_OPTIONAL ? 'AddOptional' : 'AddRequired'; }
    function find(storageId) {
        for (var i = 0; i < self.attachments.length; ++i)
            if (self.attachments[i].storageId === storageId) return self.attachments[i];
        return null;
    }
    function unattachedOptional(module) {
        var list = [];
        for (var i = 0; i < self.attachments.length; ++i) {
            var a = self.attachments[i];
            if (a.category === 2 && !hasFile(a) && shown(a) && (module === undefined || a.module === module))
                list.push(a);
        }
        return list;
    }

    function fillDescriptions(doc, a) {
        var select = byId(doc, 'description-choice');
        clear(select);
        if (!a) return;
        for (var i = 0; i < a.types.length; ++i)
            option(doc, select, a.types[i].irsDescription, String(i), a.types[i].irsName);
        showInstructions(doc, a);
    }
    function showInstructions(doc, a) {
        var index = parseInt(byId(doc, 'description-choice').value, 10);
        // The modules' instructions are their own mark-up.
        byId(doc, 'instructions').innerHTML = a && a.types[index] ? a.types[index].instructions : '';
    }
    function fillSources(doc) {
        var select = byId(doc, 'manager-choice');
        clear(select);
        byId(doc, 'from-manager-label').textContent = self.managerLabel || 'From Document Manager:';
        for (var i = 0; i < self.documents.length; ++i)
            option(doc, select, self.documents[i].name, self.documents[i].key);
        var none = self.documents.length === 0;
        if (none) option(doc, select, 'No Attachments', '');
        select.disabled = none;
        byId(doc, 'from-manager').disabled = none;
        byId(doc, 'from-manager').checked = !none;
        byId(doc, 'from-file').checked = none;
        byId(doc, 'file-path').value = '';
    }

    self.startAdd = function (a) {
        if (a && a.category === 1) {
            showState(STATE_REQUIRED);
            var doc = frameDoc('AddRequired');
            self.current = a;
            byId(doc, 'add-title').textContent = 'Add ' + a.module + ' ' + a.definition;
            fillDescriptions(doc, a);
            byId(doc, 'description-choice').onchange = function () { showInstructions(doc, self.current); };
            fillSources(doc);
            return;
        }
        showState(STATE_OPTIONAL);
        var d = frameDoc('AddOptional');
        var modules = byId(d, 'module-choice'), definitions = byId(d, 'definition-choice');
        clear(modules);
        for (var m = 0; m < MODULES.length; ++m)
            if (unattachedOptional(MODULES[m]).length) option(d, modules, MODULES[m], MODULES[m]);
        var pickModule = function () {
            clear(definitions);
            var list = unattachedOptional(modules.value);
            for (var i = 0; i < list.length; ++i) option(d, definitions, list[i].definition, list[i].storageId);
            pickDefinition();
        };
        var pickDefinition = function () {
            self.current = find(definitions.value);
            fillDescriptions(d, self.current);
        };
        modules.onchange = pickModule;
        definitions.onchange = pickDefinition;
        byId(d, 'description-choice').onchange = function () { showInstructions(d, self.current); };
        if (a) modules.value = a.module;
        pickModule();
        fillSources(d);
    };

    self.cancel = function () { showState(STATE_INITIAL); renderInitial(); };

    function post(fields) {
        if (self.busy) return;
        var doc = frameDoc('dataFrame');
        var form = byId(doc, 'AttachmentForm');
        if (!form) return;
        while (form.firstChild) form.removeChild(form.firstChild);
        for (var name in fields)
            if (Object.prototype.hasOwnProperty.call(fields, name))
                form.appendChild(createHiddenInput(doc, name, fields[name]));
        self.busy = true;
        showLoading();
        form.submit();
    }

    self.finish = function () {
        var doc = frameDoc(addFrame()), a = self.current;
        var description = byId(doc, 'description-choice');
        if (!a || description.selectedIndex < 0) { alert('You must select a description.'); return; }
        var chosen = description.options[description.selectedIndex];
        var fromFile = byId(doc, 'from-file').checked;
        var path = byId(doc, 'file-path').value;
        var documentKey = byId(doc, 'manager-choice').value;
        if (fromFile && !path) { alert('You must select a file using the Browse or Choose File button.'); return; }
        if (!fromFile && !documentKey) { alert('You must select a value from the combo box.'); return; }
        self.pending = { storageId: a.storageId, description: chosen.text };
        post({ path: fromFile ? path : '', 'function': 'add', definition: a.definition,
               irsname: chosen.getAttribute('name'), module: a.module, specialindex: a.specialIndex,
               fromFileChecked: fromFile ? 'true' : 'false', attachmentId: fromFile ? '' : documentKey });
    };

    self.view = function (a) { post({ 'function': 'view', storageid: a.storageId }); };

    self.remove = function (a) {
        if (!confirm('Are you sure you wish to delete attachment - ' + a.module + ' ' + a.definition + '?')) return;
        var name = a.category === 3 ? a.orphanName : a.types[a.attachedTypeIndex].irsName;
        post({ 'function': 'delete', storageid: a.storageId, irsname: name, module: a.module,
               specialindex: a.specialIndex });
    };

    self.help = function () {
        if (window.external && typeof window.external.CTB_LoadHelpUrl === 'function')
            window.external.CTB_LoadHelpUrl('topic:program help/attachment manager');
    };

    self.updateAddedAttachment = function (key) {
        hideLoading();
        var pending = self.pending;
        self.pending = null;
        if (!key) alert(FAILED);
        else if (pending) {
            var a = find(pending.storageId);
            if (a) {
                a.storageId = key;
                for (var i = 0; i < a.types.length; ++i)
                    if (a.types[i].irsDescription === pending.description) a.attachedTypeIndex = i;
            }
        }
        showState(STATE_INITIAL);
        renderInitial();
    };
    self.updateDeletedAttachment = function (storageId) {
        hideLoading();
        var a = storageId ? find(storageId) : null;
        if (!storageId) alert(FAILED);
        else if (a) {
            if (a.category === 3) {
                if (a.orphanHoldCategory) a.category = a.orphanHoldCategory;
                else self.attachments.splice(self.attachments.indexOf(a), 1);
            }
            a.attachedTypeIndex = -1;
        }
        showState(STATE_INITIAL);
        renderInitial();
    };
    self.updateViewedAttachment = function () { hideLoading(); };
    self.reportError = function (message) {
        hideLoading();
        if (message) alert(message);
    };
    self.response = function () { self.busy = false; };

    function framesLoaded() {
        for (var i = 0; i < FRAMES.length; ++i) {
            var doc = frameDoc(FRAMES[i]);
            if (!doc || doc.readyState !== 'complete') return false;
        }
        return !!byId(frameDoc('Initial'), 'required-table');
    }
    function start() {
        if (!framesLoaded()) { setTimeout(start, 1000); return; }
        readData();
        showState(STATE_INITIAL);
        renderInitial();
        self.ready = true;
    }
    self.initialize = function (desktop) {
        self.initialized = true;
        self.desktop = desktop;
        setTimeout(start, 500);
    };
    return self;
})();
