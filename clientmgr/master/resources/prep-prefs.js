// The preparer preferences page: the program's data frame comes in as a
// document; Ok posts every choice once, Cancel the cancel form. The states
// overlay is a Bootstrap modal; nothing it chooses is kept before Ok.
var PrepPreferences = (function () {
    var frames = ['frameClientManager', 'frameAppointmentManager', 'frameMiscellaneous'];
    var swatches = {
        Beige: 'rgb(245,245,220)', Gold: 'rgb(217,217,25)', Green: 'rgb(0,255,0)', Grey: 'rgb(190,190,190)',
        LightBlue: 'rgb(173,216,230)', LightYellow: 'rgb(255,255,224)', Orange: 'rgb(255,165,0)',
        PaleGreen: 'rgb(143,188,143)', Pink: 'rgb(255,192,203)', Purple: 'rgb(160,32,240)',
        Salmon: 'rgb(250,128,114)', SkyBlue: 'rgb(50,153,204)', Tan: 'rgb(210,180,140)',
        Turquoise: 'rgb(173,234,234)', White: 'rgb(255,255,255)', Yellow: 'rgb(255,255,0)'
    };
    var data = {};
    var hideAppt = false;
    var resetPressed = false;
    var lastStart = '';
    var lastEnd = '';
    var stateGrid = [];
    var attached = [];

    function el(id) { return document.getElementById(id); }
    function list(name) { try { return JSON.parse(data[name] || '[]'); } catch (e) { return []; } }

    function showFrame(index) {
        if (index === 1 && hideAppt) index = 0;
        for (var i = 0; i < frames.length; ++i) {
            el(frames[i]).className = i === index ? 'pp-frame shown' : 'pp-frame';
            el('show_' + frames[i]).className = i === index ? 'active' : '';
        }
    }

    function fillColumns(select, names) {
        select.innerHTML = '';
        for (var i = 0; i < names.length; ++i) {
            var option = document.createElement('option');
            option.text = names[i];
            option.value = names[i];
            select.appendChild(option);
        }
        if (select.options.length > 0) select.selectedIndex = 0;
    }

    // The sort box follows the displayed columns, two choices each.
    function buildSortChoices(selected) {
        var sort = el('clientManagerSortSelection');
        var shown = el('displayingColumns').options;
        var names = [];
        for (var i = 0; i < shown.length; ++i) names.push(shown[i].value + ' - Ascending', shown[i].value + ' - Descending');
        fillColumns(sort, names);
        if (selected !== undefined) {
            for (var j = 0; j < sort.options.length; ++j)
                if (sort.options[j].value === selected) sort.selectedIndex = j;
        }
    }

    // Inputs take the data frame's value of their id plus `suffix`.
    function applyValues(suffix) {
        var controls = el('theForm').querySelectorAll('input[id], select[id]');
        for (var i = 0; i < controls.length; ++i) {
            var control = controls[i];
            if (control.id === 'clientManagerSortSelection') continue;
            var key = control.id + suffix;
            if (!(key in data)) continue;
            if (control.type === 'checkbox' || control.type === 'radio') control.checked = data[key] === 'true';
            else control.value = data[key];
        }
    }

    function minutesOf(text) {
        var match = /^(\d+):(\d+)(am|pm)$/.exec(text || '');
        if (!match) return -1;
        var hour = parseInt(match[1], 10) % 12;
        if (match[3] === 'pm') hour += 12;
        return hour * 60 + parseInt(match[2], 10);
    }

    function paintSwatch(id) {
        var swatch = el(id + 'Swatch');
        if (swatch) swatch.style.backgroundColor = swatches[el(id).value] || '';
    }

    function updateButtons() {
        var shown = el('displayingColumns');
        el('moveUp').disabled = shown.selectedIndex <= 0;
        el('moveDown').disabled = shown.selectedIndex < 0 || shown.selectedIndex >= shown.options.length - 1;
        el('addColumn').disabled = el('notDisplayingColumns').options.length === 0;
        el('selectStates').disabled = !el('autoAttachStates').checked;
        el('printCoverCentered').disabled = el('printCoverBasedOnOffset').checked;
        paintSwatch('appointmentColor');
        paintSwatch('birthdayColor');
        paintSwatch('eventColor');
    }

    function fillPage(suffix) {
        fillColumns(el('displayingColumns'), list('displayColumnsItems' + suffix));
        fillColumns(el('notDisplayingColumns'), list('notDisplayColumnsItems' + suffix));
        buildSortChoices(suffix === '' ? data.clientManagerSortSelectedItem : undefined);
        applyValues(suffix);
        lastStart = el('apptStartTime').value;
        lastEnd = el('apptEndTime').value;
        updateButtons();
    }

    function start(text) {
        PageFields.attach(document);
        data = PageData.fieldsOf(text);
        hideAppt = data.hideApptMgr !== undefined && data.hideApptMgr !== '0';
        if (hideAppt) el('show_frameAppointmentManager').style.display = 'none';
        stateGrid = list('stateGrid');
        attached = list('attachedStates');
        fillPage('');
        showFrame(parseInt(data.initialFrame, 10) || 0);
    }

    function hidden(parent, name, value) {
        var input = document.createElement('input');
        input.type = 'hidden';
        input.id = name;
        input.name = name;
        input.value = value;
        parent.appendChild(input);
    }

    return {
        start: start,
        onBodyLoad: function () {},
        showFrame: showFrame,
        paintSwatch: paintSwatch,
        updateButtons: updateButtons,
        onTimeChange: function (isStart) {
            var startTime = minutesOf(el('apptStartTime').value);
            var endTime = minutesOf(el('apptEndTime').value);
            if (startTime < endTime) {
                lastStart = el('apptStartTime').value;
                lastEnd = el('apptEndTime').value;
                return;
            }
            if (isStart) {
                alert('Invalid selection:\n\nAppointment start time is not less than the end time.');
                el('apptStartTime').value = lastStart;
            } else {
                alert('Invalid selection:\n\nAppointment end time is not greater than the start time.');
                el('apptEndTime').value = lastEnd;
            }
        },
        onAddToDisplay: function () {
            var from = el('notDisplayingColumns');
            var index = from.selectedIndex;
            if (index < 0) return;
            var option = from.options[index];
            from.removeChild(option);
            el('displayingColumns').appendChild(option);
            var sort = el('clientManagerSortSelection');
            var selected = sort.value;
            buildSortChoices(selected);
            from.selectedIndex = index < from.options.length ? index : (from.options.length > 0 ? 0 : -1);
            updateButtons();
        },
        onRemoveFromDisplay: function () {
            var shown = el('displayingColumns');
            var index = shown.selectedIndex;
            if (index < 0) return;
            var option = shown.options[index];
            if (option.value === 'Filename') {
                alert('The Filename column cannot be removed from the Client Manager.');
                return;
            }
            var selected = el('clientManagerSortSelection').value;
            shown.removeChild(option);
            var to = el('notDisplayingColumns');
            var before = null;
            for (var i = 0; i < to.options.length; ++i) {
                if (to.options[i].text > option.text) { before = to.options[i]; break; }
            }
            to.insertBefore(option, before);
            buildSortChoices(selected);
            if (el('clientManagerSortSelection').selectedIndex < 0 && el('clientManagerSortSelection').options.length > 0)
                el('clientManagerSortSelection').selectedIndex = 0;
            shown.selectedIndex = index < shown.options.length ? index : (shown.options.length > 0 ? 0 : -1);
            updateButtons();
        },
        onMove: function (step) {
            var shown = el('displayingColumns');
            var index = shown.selectedIndex;
            var other = index + step;
            if (index < 0 || other < 0 || other >= shown.options.length) return;
            var option = shown.options[index];
            var selected = el('clientManagerSortSelection').value;
            shown.removeChild(option);
            shown.insertBefore(option, shown.options[other] || null);
            shown.selectedIndex = other;
            buildSortChoices(selected);
            updateButtons();
        },
        onResetDefaults: function () {
            if (!confirm('This process will reset ALL customized settings in this dialog.\n\nSelect OK to reset to the default settings?')) return;
            resetPressed = true;
            fillPage('Default');
        },
        onSelectStates: function () {
            var table = document.createElement('table');
            var row = null;
            for (var i = 0; i < stateGrid.length; ++i) {
                if (i % 3 === 0) row = table.insertRow(-1);
                var cell = row.insertCell(-1);
                var id = stateGrid[i];
                if (id.indexOf('nostate') === 0) continue;
                var box = document.createElement('input');
                box.type = 'checkbox';
                box.id = id;
                box.name = id;
                box.checked = attached.indexOf(id) >= 0;
                var label = document.createElement('label');
                label.htmlFor = id;
                label.textContent = ' ' + id.replace(/_/g, ' ');
                cell.appendChild(box);
                cell.appendChild(label);
            }
            el('states').innerHTML = '';
            el('states').appendChild(table);
            $('#autoAttachModal').modal('show');
        },
        onStatesOk: function () {
            var target = el('autoAttachStatesInput');
            target.innerHTML = '';
            hidden(target, 'saveAutoAttachStates', 'true');
            attached = [];
            var boxes = el('states').querySelectorAll('input[type=checkbox]');
            for (var i = 0; i < boxes.length; ++i) {
                if (!boxes[i].checked) continue;
                attached.push(boxes[i].id);
                hidden(target, boxes[i].id, 'true');
            }
            el('states').innerHTML = '';
            $('#autoAttachModal').modal('hide');
        },
        onStatesCancel: function () {
            el('states').innerHTML = '';
            $('#autoAttachModal').modal('hide');
        },
        onOk: function () {
            var target = el('postBackDataDiv');
            target.innerHTML = '';
            var shown = el('displayingColumns').options;
            for (var i = 0; i < shown.length; ++i) hidden(target, 'displayColumn' + i, shown[i].value);
            if (resetPressed) hidden(target, 'resetButtonPressed', 'true');
            el('theForm').submit();
        },
        onCancel: function () { el('closeWindow').submit(); },
        onHelp: function () { window.external.CTB_LoadHelpUrl('topic:Program Help/Preparer Preferences'); }
    };
})();
