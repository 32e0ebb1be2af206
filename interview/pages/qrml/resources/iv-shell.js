// The interview shell: Continue and Back, and the copy of each question page
// out of the hidden frame into the visible shell.
function qrExternal() { return window.external; }

function continueBtn() {
    var active = document.activeElement;
    if (active && active.id && typeof validateOnBlur === 'function' && active.tagName === 'INPUT') {
        if (!validateOnBlur(active)) return;
    }
    qrExternal().CTB_OnContinueBtn();
}

function backBtn() {
    var button = document.getElementById('CONTINUE');
    if (button) button.disabled = false;
    if (window.jQuery && jQuery.fn.popover) jQuery('#continue_wrapper').popover('destroy');
    qrExternal().CTB_OnBackBtn();
}

// The program writes its debug switch into the shell and sets it again with
// each question it loads, so a page's load waits on no question to it.
var qrDebugMode = false;
function isIVDebugMode() { return qrDebugMode === true; }

function frameInput(doc, id) {
    var input = doc.getElementById(id);
    return input ? input.value : '';
}

var qrFrameShown = false;
function onIframeLoaded2(frame) {
    qrFrameShown = true;
    var doc = null;
    try { doc = frame.contentWindow.document; } catch (e) { return; }
    if (!doc) return;
    showQuestionDocument(doc, frame.contentWindow);
}

// A question page the program hands over, shown without loading it into the
// frame: the shell has the page's scripts already, so only the question
// changes.
var qrPendingPage = null;
function qrShowQuestionPage(text) {
    // The shell itself still being read: its question box and debug boxes
    // come later in it, so the page waits for them (the newest one wins).
    if (document.readyState === 'loading') {
        if (qrPendingPage === null) document.addEventListener('DOMContentLoaded', function () {
            var pending = qrPendingPage;
            qrPendingPage = null;
            qrShowQuestionPage(pending);
        });
        qrPendingPage = text;
        return;
    }
    // A first page still loading in the frame would come after this one.
    var frame = document.getElementById('iviframe');
    if (frame && !qrFrameShown) try { frame.contentWindow.stop(); } catch (e) {}
    showQuestionDocument(new DOMParser().parseFromString(text, 'text/html'), null);
}

function showQuestionDocument(doc, frameWindow) {
    var content = doc.getElementById('question-content');
    if (!content) return;
    var debug = isIVDebugMode();
    document.getElementById('livedom').style.display = debug ? '' : 'none';
    document.getElementById('pgloadstats').style.display = debug ? '' : 'none';
    var shown = document.getElementById('question-content');
    shown.innerHTML = content.innerHTML;
    // A page loaded in the frame has its controls made there; one parsed
    // here gets them now.
    if (typeof qrRenderPage === 'function') qrRenderPage(shown);
    var build = frameInput(doc, 'hidbuildtype');
    var nameBox = document.querySelector('#question-name b');
    if (nameBox) nameBox.textContent = (build === 'debug' || build === 'nodebug')
        ? 'Script: [' + frameInput(doc, 'hidscriptname') + '] Question: [' + frameInput(doc, 'hidquestionname') + ']' : '';
    shown.setAttribute('data-question', frameInput(doc, 'hidquestionname'));
    var tab = parseInt(frameInput(doc, 'first-tabindex-after-iview'), 10);
    if (!isNaN(tab)) {
        document.getElementById('CONTINUE').tabIndex = tab;
        document.getElementById('BACK').tabIndex = tab + 1;
    }
    var continueButton = document.getElementById('CONTINUE');
    continueButton.disabled = frameInput(doc, 'hiddisablecontinue') === '1';
    document.getElementById('BACK').disabled = frameInput(doc, 'hiddisableback') === '1';
    if (window.jQuery && jQuery.fn.popover) {
        jQuery('[data-toggle="popover"]').popover({ html: true, trigger: 'hover click', container: 'body', delay: { hide: 200 } });
    }
    if (debug) {
        var timing = frameWindow && frameWindow.performance ? frameWindow.performance.timing : null;
        if (timing) document.getElementById('pgloadstats').textContent = 'Load Timing Stats (in ms): total ' +
            (timing.loadEventStart - timing.navigationStart);
        startLiveDom();
    }
    setFocusToFirstDesktopElement();
    qrExternal().CTB_OnIframeLoaded();
}

// A page opens with the keyboard on its first input (a check box or an
// option too; of a group of options the chosen one), else on Continue:
// never on a help link, where Enter would leave the page.
function setFocusToFirstDesktopElement() {
    try {
        var content = document.getElementById('question-content');
        var details = content.querySelectorAll('.line-details');
        for (var i = 0; i < details.length; ++i) details[i].style.display = 'none';
        var button = content.querySelector('button[set-focus="true"]');
        if (button) { button.focus(); return; }
        var fields = content.querySelectorAll('input, select, textarea');
        var target = null;
        for (var j = 0; j < fields.length; ++j) {
            var f = fields[j];
            var type = (f.type || '').toLowerCase();
            // The copy markers up to the first field to type in tell the
            // program which copy the page is about, as before.
            if (type === 'hidden') {
                if (f.id && f.id.indexOf('FFOCUS_') >= 0) onFocus(f);
                continue;
            }
            if (f.disabled || f.offsetParent === null || (f.id || '').indexOf('DELETEFRM:') === 0) continue;
            if (type === 'radio' && !f.checked && f.name) {
                var chosen = content.querySelector('input[type=radio][name="' + f.name + '"]:checked');
                if (chosen && !chosen.disabled) f = chosen;
            }
            if (!target) target = f;
            if (f.tagName === 'SELECT' || (type !== 'checkbox' && type !== 'radio')) break;
        }
        if (target) {
            var kind = (target.type || '').toLowerCase();
            target.focus();
            if (target.select && target.tagName === 'INPUT' && kind !== 'checkbox' && kind !== 'radio') target.select();
            return;
        }
        var continueButton = document.getElementById('CONTINUE');
        if (continueButton && !continueButton.disabled) continueButton.focus();
    } catch (e) {
    }
}
