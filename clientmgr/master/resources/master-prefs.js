// The master information page: its tabs, the program's answers (data frames
// handed in by the program as documents) and the permissions of the sections.
var MasterPrefs = (function () {
    var frames = ['frameOrganization', 'framePreparers', 'frameClientStatus', 'frameSecurity', 'frameDirectories', 'frameGeneral'];
    var tabs = {};
    var current = '';
    var started = false;
    var pending = [];
    // The program's answers about the user's permissions so far.
    var permissionAnswers = 0;

    function el(id) { return document.getElementById(id); }

    function tabOf(frameId) { return tabs[frames.indexOf(frameId)]; }

    function showFrame(frameId, validate) {
        if (!frameId) return;
        var tab = tabOf(current);
        if (validate && current && tab) {
            if (tab.validateCurrentTab && !tab.validateCurrentTab()) return;
            // The practice is stored at once: the preparer editor reads it.
            if (current === 'frameOrganization' && tab.saveMasterPrefs) tab.saveMasterPrefs();
        }
        for (var i = 0; i < frames.length; ++i) {
            if (!frames[i]) continue;
            el(frames[i]).className = 'mp-frame';
            var shown = el('show_' + frames[i]);
            if (shown) shown.className = '';
        }
        el(frameId).className = 'mp-frame shown';
        el('show_' + frameId).className = 'active';
        el('mpHeading').innerHTML = 'Preparer Master Information: <b>' + el(frameId).getAttribute('data-heading') + '</b>';
        current = frameId;
    }

    function setSection(section, enabled) {
        if (enabled) section.classList.remove('disabled-section');
        else section.classList.add('disabled-section');
        var controls = section.querySelectorAll('input, select, button, a');
        for (var i = 0; i < controls.length; ++i) {
            if (controls[i].tagName === 'A') controls[i].style.pointerEvents = enabled ? '' : 'none';
            else controls[i].disabled = !enabled;
        }
        if (section.onDisableSection) section.onDisableSection(!enabled);
    }

    function onMain(fields) {
        if (fields.action === 'InitDataFrame') {
            showFrame(frames[parseInt(fields.initialPage, 10) || 0], false);
            var hidden = (fields.hiddenPages || '').split(' ');
            for (var i = 0; i < hidden.length; ++i) {
                if (hidden[i] === '') continue;
                var index = parseInt(hidden[i], 10);
                var tab = el('show_' + frames[index]);
                if (tab) tab.style.display = 'none';
                frames[index] = '';
            }
            el('doUpdatePermissions').submit();
        } else if (fields.action === 'UpdatePermissions') {
            var granted = (fields.permissions || '').split(' ');
            var sections = document.querySelectorAll('[data-permissions]');
            for (var j = 0; j < sections.length; ++j)
                setSection(sections[j], granted.indexOf(sections[j].getAttribute('data-permissions')) >= 0);
            ++permissionAnswers;
        }
    }

    // An answer of the program: "main" or a tab's index, and the frame's text.
    function receive(target, text) {
        var fields = PageData.fieldsOf(text);
        if (!fields.action) return;
        if (target === 'main') onMain(fields);
        else if (tabs[target] && tabs[target].onData) tabs[target].onData(fields);
    }

    function start(initial) {
        started = true;
        // Every tab's inputs, the rows and dialogs they add later too.
        PageFields.attach(document);
        for (var key in initial) if (key !== 'main') receive(key, initial[key]);
        receive('main', initial.main);
        for (var i = 0; i < pending.length; ++i) receive(pending[i][0], pending[i][1]);
        pending = [];
    }

    function onOK() {
        var tab = tabOf(current);
        if (tab && tab.validateCurrentTab && !tab.validateCurrentTab()) return;
        // Directories last: a move of the client data folder takes the other
        // tabs' changes along and never writes them into another practice.
        var order = [0, 1, 2, 3, 5, 4];
        for (var i = 0; i < order.length; ++i) {
            var index = order[i];
            if (frames[index] && tabs[index] && tabs[index].saveMasterPrefs) tabs[index].saveMasterPrefs();
        }
        el('closeWindow').submit();
    }

    return {
        register: function (index, tab) { tabs[index] = tab; },
        showFrame: showFrame,
        receive: function (target, text) { if (started) receive(target, text); else pending.push([target, text]); },
        start: start,
        onOK: onOK,
        // A tab changed what the user may do (the Security tab's users).
        updatePermissions: function () { el('doUpdatePermissions').submit(); },
        onHelp: function () { window.external.CTB_LoadHelpUrl('topic:Program Help/Preparer Master Information'); },
        current: function () { return current; },
        permissionAnswers: function () { return permissionAnswers; }
    };
})();
