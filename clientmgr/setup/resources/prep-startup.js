// The setup wizard: four steps on one page. The practice and preparers steps
// are the master information's own tabs, which register here as they do on
// their own page; the program's answers come in as data-frame documents.
var MasterPrefs = (function () {
    var tabs = {};
    return {
        register: function (index, tab) { tabs[index] = tab; },
        tab: function (index) { return tabs[index]; },
        updatePermissions: function () {}
    };
})();

var PrepStartup = (function () {
    var frames = ['frameOrganization', 'frameInviteSelf', 'framePreparers', 'frameMasterInfo', 'frameReviewMasterForms'];
    var steps = {
        frameOrganization: 'progress_Practice', frameInviteSelf: 'progress_Preparer', framePreparers: 'progress_Preparer',
        frameMasterInfo: 'progress_Master', frameReviewMasterForms: 'progress_Forms'
    };
    var importedOrg = false, importedPrep = false, needsInviteSelf = false;
    var current = '';
    var started = false;
    var pending = [];

    function el(id) { return document.getElementById(id); }
    function controller(frame) {
        if (frame === 'frameOrganization') return MasterPrefs.tab(0);
        if (frame === 'frameInviteSelf') return PrepStartupInviteSelf;
        if (frame === 'framePreparers') return MasterPrefs.tab(1);
        return null;
    }
    // The steps in order: the assignment stands in for the preparers while
    // the account has no preparer.
    function order() {
        var list = [];
        for (var i = 0; i < frames.length; ++i) {
            if (frames[i] === (needsInviteSelf ? 'framePreparers' : 'frameInviteSelf')) continue;
            list.push(frames[i]);
        }
        return list;
    }
    function valid(frame) {
        var c = controller(frame);
        return !c || !c.validateCurrentTab || c.validateCurrentTab();
    }
    function showTexts(attribute, on) {
        var marked = document.querySelectorAll('[' + attribute + ']');
        for (var i = 0; i < marked.length; ++i)
            marked[i].style.display = marked[i].getAttribute(attribute) === (on ? '1' : '0') ? '' : 'none';
    }
    function showFrame(frame, validate) {
        if (frame === 'framePreparers' && needsInviteSelf) frame = 'frameInviteSelf';
        var list = order();
        if (validate !== false) {
            var target = list.indexOf(frame);
            for (var i = 0; i < target; ++i) {
                if (!valid(list[i])) { frame = list[i]; break; }
            }
        }
        if (validate !== false && current !== frame) {
            if (current === 'frameOrganization' && MasterPrefs.tab(0)) MasterPrefs.tab(0).saveMasterPrefs();
            if (current === 'frameInviteSelf') el('doRefresh').submit();
        }
        var index = list.indexOf(frame);
        // The style sheet hides every step: the shown one is set visible here.
        for (var j = 0; j < frames.length; ++j) el(frames[j]).style.display = frames[j] === frame ? 'block' : 'none';
        var previous = current ? steps[current] : '';
        for (var k = 0; k < list.length; ++k) {
            var step = el(steps[list[k]]);
            if (k === index) step.className = 'progress-step active';
            else if (k < index || steps[list[k]] === previous) step.className = 'progress-step complete';
        }
        showTexts('data-orgImport', importedOrg);
        showTexts('data-prepImport', importedPrep);
        var moved = current !== frame;
        current = frame;
        if (moved) focusStep(frame);
    }
    // A step opens with the keyboard on its first input, else on the button
    // that goes on (Continue, Close).
    function focusStep(frame) {
        var box = el(frame);
        var input = box.querySelector('input:not([type=hidden]):not([disabled]), select:not([disabled]), textarea');
        var buttons = box.querySelectorAll('button:not([disabled]), input[type=button]:not([disabled])');
        var target = input;
        for (var i = 0; !target && i < buttons.length; ++i)
            if (/^(Continue|Close)/.test(buttons[i].textContent || buttons[i].value || '')) target = buttons[i];
        if (!target && buttons.length > 0) target = buttons[0];
        if (!target) return;
        target.focus();
        if (target.select && target.tagName === 'INPUT' && target.type === 'text') target.select();
    }
    function onMain(fields) {
        if (fields.action !== 'InitDataFrame') return;
        importedOrg = fields.importedOrg === '1';
        importedPrep = fields.importedPrep === '1';
        needsInviteSelf = fields.needsInviteSelf === '1';
        showFrame(frames[0], false);
    }
    // An answer of the program: "main", "inviteSelf" or a tab's index.
    function receive(target, text) {
        // The master forms' answer is read by their own script.
        if (target === 'forms') {
            if (typeof ReviewMasterForms !== 'undefined') ReviewMasterForms.receive(text);
            return;
        }
        var fields = PageData.fieldsOf(text);
        if (!fields.action) return;
        if (target === 'main') onMain(fields);
        else if (target === 'inviteSelf') PrepStartupInviteSelf.onData(fields);
        else if (MasterPrefs.tab(target) && MasterPrefs.tab(target).onData) MasterPrefs.tab(target).onData(fields);
    }
    function start(initial) {
        started = true;
        for (var key in initial) if (key !== 'main') receive(key, initial[key]);
        receive('main', initial.main);
        // The master forms step reads its answer once the page is there.
        if (typeof ReviewMasterForms !== 'undefined') ReviewMasterForms.init('body');
        for (var i = 0; i < pending.length; ++i) receive(pending[i][0], pending[i][1]);
        pending = [];
    }
    function onOK() {
        var list = order();
        for (var i = 0; i < list.length; ++i) {
            if (!valid(list[i])) { showFrame(list[i], false); return; }
        }
        for (var j = 0; j < 2; ++j) if (MasterPrefs.tab(j) && MasterPrefs.tab(j).saveMasterPrefs) MasterPrefs.tab(j).saveMasterPrefs();
        el('closeWindow').submit();
    }
    return {
        receive: function (target, text) { if (started) receive(target, text); else pending.push([target, text]); },
        start: start,
        showFrame: showFrame,
        onInviteSelf: function () { PrepStartupInviteSelf.onDoInvite(); },
        onFinishedInvite: function () { needsInviteSelf = false; showFrame('framePreparers'); },
        onOK: onOK,
        showMasterInfo: function () { el('showMasterInfo').submit(); },
        onHelp: function () { location.href = 'launchbrowser:https://www.quorin.example/support/2016-preparer-setup-guide'; },
        current: function () { return current; }
    };
})();
