// The print center page: reads its settings and lists from the data it
// carries (a JSON script element), shows the pages the program offers and posts the visible page's
// form (with the common, state, report and label-property fields) back.
var PrintCenter = (function () {
    var frames = ['frameHome', 'framePrepReturn', 'frameReturn', 'frameInstructions', 'frameCustom',
        'framePrepBatchReturns', 'framePrepOrganizers', 'framePrepLabels', 'frameBlank', 'framePrepConsent',
        'frameK1Copies', 'frameForm', 'frameReports', 'frameMail', 'framePrepReports',
        'frameStatesNoPrint990', 'frameStatesNoPrint1040', 'frameStatesNoPrint1041', 'frameStatesNoPrint1065',
        'frameStatesNoPrint1120', 'frameStatesNoPrint1120S', 'frameLabelProperties', 'frameLoading'];
    var stateTypes = ['990', '1040', '1041', '1065', '1120', '1120S'];
    var loaded = false;
    var data = {};
    var separators = {};
    // Client rows not yet in their list, by list id: a list of hundreds of
    // clients shows its first rows at once and takes the rest a batch a task.
    var laterRows = {};
    var kFirstRows = 40, kBatchRows = 120;
    var current = null;
    var modalFrom = null;
    var submitting = false;

    function byId(id) { return document.getElementById(id); }
    // The page's few DOM helpers: it reads no library, which the engine would
    // fetch and run before the page could start.
    function all(selector, root) {
        return root === null ? [] : Array.prototype.slice.call((root || document).querySelectorAll(selector));
    }
    function hide(element) { if (element) element.style.display = 'none'; }
    function show(element) { if (element) element.style.display = ''; }
    function toggle(element, on) { if (on) show(element); else hide(element); }
    function visible(element) {
        return !!(element && (element.offsetWidth || element.offsetHeight || element.getClientRects().length));
    }
    function setDisabled(elements, disabled) { elements.forEach(function (e) { e.disabled = disabled; }); }
    // A client list inside a label section not in view.
    function inHiddenSection(list) {
        var section = list.closest('.pc-label-section');
        return !!section && !visible(section);
    }
    function boxesOf(list) { return all('input[type=checkbox]', list); }
    function value(key) { return Object.prototype.hasOwnProperty.call(data, key) ? data[key] : undefined; }

    // The list text: the separator before the first blank ("||" when none).
    function parseList(text) {
        if (text === undefined || text === null || text === '') return { sep: '||', items: [] };
        var sep = '||', rest = text, blank = text.indexOf(' ');
        if (blank >= 0) { sep = text.substring(0, blank); rest = text.substring(blank + 1); }
        var items = sep === '' ? [rest] : rest.split(sep);
        if (items.length && items[items.length - 1] === '') items.pop();
        return { sep: sep || '||', items: items };
    }
    function makeList(items, sep) {
        var text = sep + ' ';
        for (var i = 0; i < items.length; ++i) text += items[i] + sep;
        return text;
    }
    function listOf(key) { return parseList(value(key)).items; }

    function frameOf(element) {
        while (element && element !== document.body) {
            if (element.id && frames.indexOf(element.id) >= 0) return element.id;
            element = element.parentNode;
        }
        return null;
    }
    // Tabs are hidden by their own style only: clearing it shows them without
    // the engine working out the page's styles for each one.
    function showTab(frameId) { var tab = byId('show_' + frameId); if (tab) tab.style.display = ''; }
    function tabVisible(frameId) { var tab = byId('show_' + frameId); return tab && tab.style.display !== 'none'; }

    // A group disabled and its inputs set to 0; removed from view too when asked.
    function zeroGroup(group, remove) {
        all('input,select,textarea', group).forEach(function (input) {
            input.disabled = true;
            if (input.type === 'number' || input.type === 'hidden' || input.type === 'text') input.value = '0';
            if (input.type === 'checkbox') input.checked = false;
        });
        if (remove) hide(group);
    }

    function buildStatePages() {
        for (var i = 0; i < stateTypes.length; ++i) {
            var type = stateTypes[i];
            if (value('states_name' + type) === undefined) continue;
            var frame = byId('frameStatesNoPrint' + type);
            frame.innerHTML = '<form id="formStates' + type + '">' +
                '<p><a href="#" class="pc-selectall" data-list="StatesNoPrint' + type + '_list">Select All</a></p>' +
                '<p>Select the states below that you would like to print.</p>' +
                '<div class="pc-checklist" id="StatesNoPrint' + type + '_list" data-field="StatesNoPrint' + type +
                '" data-names="states_name' + type + '" data-values="states_value' + type + '" data-inverted="1"></div>' +
                '<input type="hidden" name="StatesNoPrint' + type + '" id="StatesNoPrint' + type + '" value="" /></form>';
        }
    }

    function addCheck(list, index, name, val, indent, into) {
        var row = document.createElement('div');
        row.id = list.id + '_checklist' + index;
        row.className = indent ? 'pc-check pc-child' : 'pc-check';
        var box = document.createElement('input');
        box.type = 'checkbox';
        box.id = list.id + '_check' + index;
        box.value = val;
        var label = document.createElement('label');
        label.appendChild(box);
        label.appendChild(document.createTextNode(' ' + name));
        row.appendChild(label);
        (into || list).appendChild(row);
        return box;
    }

    // A client list is filled when its page first shows: four lists of every
    // client are most of the page, and only the page shown needs its own.
    function fillPendingClients(root) {
        all('.pc-clients[data-pending]', root).forEach(function (list) {
            fillClients(list);
            checkFromField(list);
            if (inHiddenSection(list)) setDisabled(all('input', list), true);
        });
    }

    function fillClients(list) {
        list.removeAttribute('data-pending');
        list.innerHTML = '';
        var names = listOf('clients_name'), ids = listOf('clients_value');
        var is1040 = listOf('clients_1040'), est = listOf('clients_esttax');
        var estOnly = list.getAttribute('data-estonly') === '1';
        var only1040 = list.getAttribute('data-only1040') === '1';
        var rows = [];
        for (var i = 0; i < names.length && i < ids.length; ++i) {
            if (only1040 && is1040[i] !== '1') continue;
            if (estOnly && est[i] !== '1') continue;
            rows.push({ index: i, name: names[i], value: ids[i] });
        }
        // Laying out hundreds of rows would hold the page back: the rows the
        // box shows first go in now, the rest in later tasks.
        laterRows[list.id] = rows;
        addClientRows(list, kFirstRows, false);
        if (laterRows[list.id]) setTimeout(function () { moreClientRows(list); }, 0);
    }

    // The next `count` waiting rows of a list, in one change to lay out; rows
    // added after the page was read take the list's stored choice and its
    // rows' enabled state, as the first rows did.
    function addClientRows(list, count, late) {
        var waiting = laterRows[list.id];
        if (!waiting) return;
        var batch = waiting.splice(0, count);
        if (!waiting.length) delete laterRows[list.id];
        var first = list.querySelector('input[type=checkbox]');
        var rows = document.createDocumentFragment(), boxes = [];
        for (var i = 0; i < batch.length; ++i) boxes.push(addCheck(list, batch[i].index, batch[i].name, batch[i].value, false, rows));
        if (late) {
            var field = byId(list.getAttribute('data-field'));
            var chosen = parseList(field ? field.value : '').items;
            var inverted = list.getAttribute('data-inverted') === '1';
            for (var j = 0; j < boxes.length; ++j) {
                boxes[j].disabled = !!(first && first.disabled);
                var on = chosen.indexOf(boxes[j].value) >= 0;
                boxes[j].checked = inverted && !boxes[j].disabled ? !on : on;
            }
        }
        list.appendChild(rows);
    }

    function moreClientRows(list) {
        if (!laterRows[list.id]) return;
        addClientRows(list, kBatchRows, true);
        if (laterRows[list.id]) setTimeout(function () { moreClientRows(list); }, 0);
    }

    // Every waiting row in its list, before anything reads or sets the rows
    // as a whole.
    function allClientRows(list) {
        if (list && laterRows[list.id]) addClientRows(list, laterRows[list.id].length, true);
    }
    function allRowsEverywhere() {
        for (var id in laterRows) if (Object.prototype.hasOwnProperty.call(laterRows, id)) allClientRows(byId(id));
    }

    function fillChecklist(list) {
        if (list.classList.contains('pc-clients')) { list.setAttribute('data-pending', '1'); return; }
        list.innerHTML = '';
        var names = listOf(list.getAttribute('data-names')), vals = listOf(list.getAttribute('data-values'));
        var relations = list.getAttribute('data-relations') ? listOf(list.getAttribute('data-relations')) : null;
        var parent = null;
        for (var i = 0; i < names.length && i < vals.length; ++i) {
            if (names[i] === '' || vals[i] === '') continue;
            var child = relations && relations[i] === 'child' && parent;
            var box = addCheck(list, i, names[i], vals[i], child);
            if (relations) {
                if (child) {
                    box.setAttribute('data-parent', parent.id);
                } else {
                    parent = box;
                    box.onclick = applyParentRule;
                }
            }
        }
    }

    function fillListBox(select) {
        var names = listOf(select.getAttribute('data-names')), vals = listOf(select.getAttribute('data-values'));
        select.innerHTML = '';
        for (var i = 0; i < names.length && i < vals.length; ++i) {
            var option = document.createElement('option');
            option.value = vals[i];
            option.text = names[i].replace(/ /g, '\u00a0');
            select.appendChild(option);
        }
    }

    function applyParentRule() {
        all('#PrintPrepOrg_Items_list input[data-parent]').forEach(function (box) {
            var parent = byId(box.getAttribute('data-parent'));
            box.disabled = !parent.checked || parent.disabled;
            if (box.disabled) box.checked = false;
        });
    }

    function checkFromField(list) {
        var field = byId(list.getAttribute('data-field'));
        var parsed = parseList(field ? field.value : '');
        separators[list.id] = parsed.sep;
        var boxes = boxesOf(list);
        boxes.forEach(function (box) { box.checked = parsed.items.indexOf(box.value) >= 0; });
        if (list.getAttribute('data-inverted') === '1')
            boxes.forEach(function (box) { if (!box.disabled) box.checked = !box.checked; });
    }

    function fixRange(input) {
        var min = parseInt(input.getAttribute('data-min'), 10), max = parseInt(input.getAttribute('data-max'), 10);
        var n = parseInt(input.value, 10);
        if (isNaN(n) || n < min) n = min;
        else if (n > max) n = max;
        input.value = String(n);
    }

    function stockSize() {
        var index = parseInt(byId('PrintLabel_Label').value, 10);
        var rows = listOf('labels_rows'), cols = listOf('labels_cols'), vals = listOf('labels_value');
        var at = vals.indexOf(String(index));
        return { rows: parseInt(rows[at], 10) || 1, cols: parseInt(cols[at], 10) || 1 };
    }

    function selectedStatesText(type) {
        var list = byId('StatesNoPrint' + type + '_list');
        if (!list) return 'None';
        var names = [];
        boxesOf(list).forEach(function (box) {
            if (box.checked) names.push(box.parentNode.textContent.replace(/^\s+/, ''));
        });
        return names.length ? names.join(', ') : 'None';
    }

    function productTypes() {
        var types = listOf('productType'), editions = listOf('productEdition');
        return types.length === editions.length ? { types: types, editions: editions } : { types: [], editions: [] };
    }

    function applyProductRules() {
        var product = productTypes();
        var business = false;
        for (var i = 0; i < product.types.length; ++i)
            if (['1065', '1120S', '1041'].indexOf(product.types[i]) >= 0) business = true;
        if (product.types.length && !business)
            all('.pc-business-only').forEach(function (group) { zeroGroup(group, true); });
        if (value('hasState') === '0') all('.pc-state-only').forEach(function (group) { zeroGroup(group, false); });
        if (product.types.length === 1 && product.types[0] === '990')
            all('.pc-no-state').forEach(function (group) { zeroGroup(group, true); });
        if (value('isPreview') === '1') all('.pc-final-only').forEach(function (group) { zeroGroup(group, false); });
        all('.pc-online-only').forEach(function (group) { zeroGroup(group, true); });
        if (product.types.length === 1 && (product.editions[0] || '').indexOf('PREP') < 0)
            byId('selectedStates').textContent = selectedStatesText(product.types[0]);
    }

    function readPageData() {
        var element = byId('pageData');
        data = {};
        if (!element) return false;
        try {
            data = JSON.parse(element.textContent);
        } catch (e) {
            data = {};
        }
        return Object.keys(data).length > 0;
    }

    function showFrame(frameId) {
        for (var i = 0; i < frames.length; ++i) hide(byId(frames[i]));
        // The page's frames are hidden by its sheet: shown by a style of their own.
        var frame = byId(frameId);
        if (frame) frame.style.display = 'block';
        fillPendingClients(frame);
        all('.pc-tabs li.active').forEach(function (tab) { tab.classList.remove('active'); });
        var tab = byId('show_' + frameId);
        if (tab) tab.classList.add('active');
        current = frameId;
        onShowFrame(frameId);
    }

    function onShowFrame(frameId) {
        var noPrint = ['frameForm', 'frameReports', 'frameMail', 'frameLoading'].indexOf(frameId) >= 0;
        toggle(byId('printBar'), !noPrint && !modalFrom);
        toggle(byId('mainTabs'), frameId !== 'frameLoading' && !modalFrom);
    }

    // Run once the page is parsed (the script ends the body, after the data):
    // the page waits for no load of its own.
    function loadPrintCenter() {
        if (loaded) return;
        loaded = true;
        if (!readPageData()) return;
        if (isDesktop) {
            all('.pc-online-only').forEach(function (group) { zeroGroup(group, true); });
        }
        all('.pc-tabs li').forEach(hide);
        all('#mainTabs a').forEach(function (link) {
            link.addEventListener('click', function (event) {
                event.preventDefault();
                showFrame(link.getAttribute('data-frame'));
            });
        });
        buildStatePages();
        all('.pc-checklist').forEach(fillChecklist);
        all('.pc-listbox').forEach(fillListBox);
        for (var key in data) {
            if (!Object.prototype.hasOwnProperty.call(data, key)) continue;
            var element = byId(key);
            if (!element) continue;
            if (element.type === 'checkbox') element.setAttribute('data-value', data[key]);
            else element.value = data[key];
            var frame = frameOf(element);
            if (frame) showTab(frame);
        }
        if (value('PrintClients') !== undefined)
            all('.pc-clients-field').forEach(function (field) { field.value = value('PrintClients'); });
        all('.pc-checklist').forEach(checkFromField);
        all('input[type=checkbox][name]').forEach(function (box) {
            var stored = box.getAttribute('data-value');
            box.checked = stored === '1';
        });
        all('input[type=number]').forEach(function (input) {
            input.min = input.getAttribute('data-min');
            input.max = input.getAttribute('data-max');
            var fix = function () { fixRange(input); };
            input.addEventListener('change', fix);
            input.addEventListener('input', fix);
        });
        all('input[type=radio][data-field]').forEach(function (radio) {
            var field = byId(radio.getAttribute('data-field'));
            if (field && field.value === radio.value) radio.click();
        });
        all('.pc-selectall').forEach(function (link) {
            link.addEventListener('click', function (event) { event.preventDefault(); onSelectAll(link); });
        });
        setFontDescription(parseList(value('PrintLabel_FontDesc')).items);
        onUpdateLabelPrep();
        onUpdateLabelSize();
        applyParentRule();
        applyProductRules();
        if (value('returnType') === '1') {
            byId('btnPrint').textContent = 'Continue';
            all('#show_frameReturn a, #show_framePrepReturn a').forEach(function (link) {
                link.textContent = 'Save Return As PDF';
            });
            all('#frameReturn .pc-help, #framePrepReturn .pc-help').forEach(function (help) {
                help.textContent = 'The save return tab provides the ability to save various items within the ' +
                    'currently-open tax return to PDF. Please specify the number of items to save from the list below.';
            });
        }
        show(byId('footer'));
        toggle(byId('show_frameForm'), value('isFormView') === '1');
        if (value('isClientManager') === '1') {
            show(byId('show_frameReports'));
            hide(byId('show_frameMail'));
        } else {
            toggle(byId('show_frameMail'), value('returnType') === '0');
            hide(byId('show_frameReports'));
        }
        var page = parseInt(value('currentPage'), 10) || 0;
        var start = page > 0 && page < frames.length ? frames[page] : null;
        if (!start) {
            var first = all('#mainTabs li').filter(function (tab) { return tab.style.display !== 'none'; })[0];
            start = first ? first.id.substring(5) : 'frameHome';
        }
        showTab(start);
        showFrame(start);
        all('form').forEach(function (form) {
            form.addEventListener('submit', function (event) {
                if (canSubmit()) return;
                event.preventDefault();
                event.stopPropagation();
            });
        });
    }

    function onSelectAll(link) {
        var list = byId(link.getAttribute('data-list'));
        allClientRows(list);
        var organizer = list.id === 'PrintPrepOrg_Items_list';
        if (organizer && byId('PrintPrepOrg_ApplicableOrgs').value === '1') return;
        var select = link.textContent === 'Select All';
        boxesOf(list).forEach(function (box) {
            if (organizer && box.hasAttribute('data-parent')) {
                box.disabled = !select;
                box.checked = select;
            } else if (!box.disabled) {
                box.checked = select;
            }
        });
        link.textContent = select ? 'Clear All' : 'Select All';
    }

    function onOrganizerChoice(radio) {
        byId('PrintPrepOrg_ApplicableOrgs').value = radio.value;
        var list = byId('PrintPrepOrg_Items_list');
        setDisabled(all('input', list), radio.value === '1');
        if (radio.value !== '1') applyParentRule();
    }

    function onUpdateLabelType(radio) {
        byId('PrintLabel_Type').value = radio.value;
        var sections = ['labelClients', 'labelPreparer', 'labelOther'];
        for (var i = 0; i < sections.length; ++i) {
            var on = String(i) === radio.value;
            var section = byId(sections[i]);
            toggle(section, on);
            setDisabled(all('input,select,textarea', section), !on);
        }
    }

    // The list follows the choice it shows, not the field: the stored choice
    // is already in the field when the page clicks its radio at load.
    function onUpdateLabelEst(radio) {
        byId('PrintLabel_ShowEstimateClientsOnly').value = radio.value;
        var list = byId('PrintClients_label_list');
        var estOnly = radio.value === '1' ? '1' : '0';
        if ((list.getAttribute('data-estonly') || '0') === estOnly) return;
        list.setAttribute('data-estonly', estOnly);
        if (list.hasAttribute('data-pending')) return;
        fillClients(list);
        checkFromField(list);
    }

    function onUpdateLabelPrep() {
        var select = byId('PrintLabel_SelectedPrep');
        var at = listOf('preps_value').indexOf(select.value);
        var addresses = listOf('preps_addr');
        if (at >= 0 && addresses[at] !== undefined) byId('PrintLabel_PrepAddr').value = addresses[at];
    }

    function onUpdateLabelSize() {
        var size = stockSize();
        byId('PrintLabel_Row').setAttribute('data-max', size.rows);
        byId('PrintLabel_Column').setAttribute('data-max', size.cols);
        byId('PrintLabel_Copies').setAttribute('data-max', size.rows > 1 ? size.rows * size.cols : 30);
        ['PrintLabel_Row', 'PrintLabel_Column', 'PrintLabel_Copies'].forEach(function (id) {
            var input = byId(id);
            input.max = input.getAttribute('data-max');
            fixRange(input);
        });
    }

    function setFontDescription(items) {
        if (items.length < 4) return;
        byId('PrintLabel_Face').value = items[0];
        byId('PrintLabel_PtSize').value = items[1];
        byId('PrintLabel_Bold').value = items[2];
        byId('PrintLabel_Italic').value = items[3];
        byId('fontDescription').textContent = items[0] + '  ' + items[1] + ' Pt.' +
            (items[2] === '1' ? ' Bold' : '') + (items[3] === '1' ? ' Italic' : '');
    }

    function onSetFont() {
        var answer = window.external && window.external.CTB_ShowFontDlg ? window.external.CTB_ShowFontDlg() : '';
        if (answer) {
            // The answer's items 1 to 4: face, size, bold, italic.
            var items = parseList(answer).items;
            if (items.length > 4 && items[0] === '') items.shift();
            setFontDescription(items);
        }
    }

    function firstStateType() {
        for (var i = 0; i < stateTypes.length; ++i)
            if (tabVisible('frameStatesNoPrint' + stateTypes[i])) return stateTypes[i];
        return null;
    }

    function onShowModalPage(which) {
        var target = which;
        if (which === 'states') {
            var type = firstStateType();
            if (!type) return;
            target = 'frameStatesNoPrint' + type;
            show(byId('stateTabs'));
        } else {
            show(byId('modalTabs'));
            all('#modalTabs li').forEach(hide);
            showTab(target);
        }
        modalFrom = current;
        var tabLink = current ? document.querySelector('#show_' + current + ' a') : null;
        byId('modalBackName').textContent = tabLink ? tabLink.textContent : '';
        show(byId('modalBar'));
        showFrame(target);
        hide(byId('printBar'));
        hide(byId('mainTabs'));
    }

    function onReturnFromModalPage() {
        if (current && current.indexOf('frameStatesNoPrint') === 0) {
            var type = current.substring('frameStatesNoPrint'.length);
            byId('selectedStates').textContent = selectedStatesText(type);
        }
        ['stateTabs', 'modalTabs', 'modalBar'].forEach(function (id) { hide(byId(id)); });
        var back = modalFrom;
        modalFrom = null;
        showFrame(back);
    }

    function anyChecked(list) { return !!list && !!list.querySelector('input[type=checkbox]:checked'); }
    // A checklist without boxes counts as enabled: there is nothing checked in it.
    function enabledList(list) {
        if (!list) return false;
        var boxes = boxesOf(list);
        return boxes.length === 0 || boxes.some(function (box) { return !box.disabled; });
    }
    function num(id) { var e = byId(id); return e && !e.disabled ? parseInt(e.value, 10) || 0 : 0; }

    var prepCounts = ['Invoice', 'CoverSheet', 'InstructionLetter', 'Federal', 'StateInstructionLetter', 'State',
        '8879', 'Basis', 'PrepFedCopies', 'PrepStateCopies', 'PrepReportCopies', 'ClientFedCopies',
        'ClientStateCopies', 'ClientReportCopies'];

    function statesMissing() {
        var type = productTypes().types[0];
        var list = type ? byId('StatesNoPrint' + type + '_list') : null;
        return list && enabledList(list) && !anyChecked(list);
    }

    function validate(frameId) {
        allRowsEverywhere();
        var form = document.querySelector('#' + frameId + ' form');
        var clients = form ? form.querySelector('.pc-clients') : null;
        if (clients && !inHiddenSection(clients) && enabledList(clients) &&
            !anyChecked(clients)) {
            alert('No clients selected. Please select at least one client to print.');
            return false;
        }
        var itemLists = { frameInstructions: 1, framePrepOrganizers: 1, frameBlank: 1, framePrepConsent: 1, frameK1Copies: 1 };
        if (itemLists[frameId]) {
            var list = form ? form.querySelector('.pc-checklist:not(.pc-clients)') : null;
            if (enabledList(list) && !anyChecked(list)) {
                alert('No items selected. Please select at least one item to print.');
                return false;
            }
        }
        if (frameId === 'frameCustom' && !anyChecked(byId('PrintCustom_Forms_list')) &&
            !anyChecked(byId('PrintCustom_Docs_list'))) {
            alert('No items selected. Please select at least one item to print.');
            return false;
        }
        var total = 0, states = 0;
        if (frameId === 'frameReturn') {
            total = num('PrintReturn_Federal') + num('PrintReturn_State');
            states = num('PrintReturn_State');
        } else if (frameId === 'framePrepReturn') {
            for (var i = 0; i < prepCounts.length; ++i) total += num('PrintPrepReturn_' + prepCounts[i]);
            states = num('PrintPrepReturn_State') + num('PrintPrepReturn_StateInstructionLetter') +
                num('PrintPrepReturn_PrepStateCopies') + num('PrintPrepReturn_ClientStateCopies');
        }
        if ((frameId === 'frameReturn' || frameId === 'framePrepReturn') && total === 0) {
            alert('No copies selected. Select at least one copy to print.');
            return false;
        }
        if (states > 0 && statesMissing() &&
            !confirm('You are trying to print state items, but no states have been selected for printing. Continue?'))
            return false;
        return true;
    }

    function appendCopies(target, sourceForm) {
        if (!sourceForm) return;
        all('input,select,textarea', sourceForm).forEach(function (input) {
            if (!input.name || input.disabled) return;
            if ((input.type === 'radio' || input.type === 'checkbox') && !input.checked) return;
            var copy = document.createElement('input');
            copy.type = 'hidden';
            copy.name = input.name;
            copy.value = input.value;
            target.appendChild(copy);
        });
    }

    function savePage(frameId) {
        allRowsEverywhere();
        var form = document.querySelector('#' + frameId + ' form');
        setDisabled(all('.pc-label-section input, .pc-label-section select, .pc-label-section textarea'), false);
        all('.pc-checklist').forEach(function (list) {
            // A list never shown keeps its field as it was read.
            if (list.hasAttribute('data-pending')) return;
            var boxes = boxesOf(list);
            if (list.getAttribute('data-inverted') === '1')
                boxes.forEach(function (box) { if (!box.disabled) box.checked = !box.checked; });
            var items = [];
            boxes.forEach(function (box) { if (box.checked) items.push(box.value); });
            var field = byId(list.getAttribute('data-field'));
            if (field) field.value = makeList(items, separators[list.id] || '||');
            setDisabled(boxes, true);
        });
        all('input[type=checkbox][name]').forEach(function (box) {
            box.value = box.checked ? '1' : '0';
            var partner = byId(box.id + '_Hidden');
            if (partner) partner.disabled = box.checked;
        });
        all('input[type=radio][data-field]').forEach(function (radio) {
            if (radio.checked) byId(radio.getAttribute('data-field')).value = radio.value;
        });
        setDisabled(all('input[type=radio]'), true);
        // Only the visible page's own clients field travels.
        all('.pc-clients-field').forEach(function (field) { field.disabled = frameOf(field) !== frameId; });
        if (frameId === 'framePrepReturn' || frameId === 'framePrepBatchReturns')
            appendCopies(form, byId('formPrepReports'));
        if (frameId === 'framePrepReturn' || frameId === 'framePrepBatchReturns' || frameId === 'frameReturn')
            for (var i = 0; i < stateTypes.length; ++i) appendCopies(form, byId('formStates' + stateTypes[i]));
        if (frameId === 'framePrepLabels') appendCopies(form, byId('formLabelProperties'));
        appendCopies(form, byId('commonForm'));
        return form;
    }

    function submit(form) {
        submitting = true;
        form.submit();
        submitting = false;
    }

    function canSubmit() { return submitting; }

    function onPrint() {
        if (!current || !validate(current)) return;
        byId('currentPage').value = String(frames.indexOf(current));
        var form = savePage(current);
        showFrame('frameLoading');
        submit(form);
    }

    function onCancel() { submit(byId('closeForm')); }

    function onHome(selection) {
        byId('homeSelection').value = selection;
        submit(byId('closeForm'));
    }

    function onHelp() {
        if (window.external && window.external.CTB_LoadHelpUrl)
            window.external.CTB_LoadHelpUrl('topic:Program Help/Print Center');
    }

    return {
        loadPrintCenter: loadPrintCenter, onShowFrame: onShowFrame, onShowModalPage: onShowModalPage,
        onReturnFromModalPage: onReturnFromModalPage, onSelectAll: onSelectAll, onOrganizerChoice: onOrganizerChoice,
        onUpdateLabelType: onUpdateLabelType, onUpdateLabelEst: onUpdateLabelEst, onUpdateLabelPrep: onUpdateLabelPrep,
        onUpdateLabelSize: onUpdateLabelSize, onSetFont: onSetFont, onPrint: onPrint, onCancel: onCancel,
        onHome: onHome, onHelp: onHelp, canSubmit: canSubmit, parseList: parseList, makeList: makeList,
        fixRange: fixRange, frames: frames
    };
})();
// The page is parsed when this runs: it is filled now.
PrintCenter.loadPrintCenter();
