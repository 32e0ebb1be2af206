// The correction center's frame page: each page the program writes into the
// hidden frame is copied into the visible page; Continue and Back ask the
// program to move, the last page's Continue posts the user's choice.
// The overview link goes to the program, which opens the help page.
function onCorrectionCenterOverview() { window.location.href = "onCorrectionCenterOverview"; }

var CorrectionCenter = (function () {
    function frameValue(doc, id) {
        var input = doc.getElementById(id);
        return input ? input.value : '';
    }
    function frameDocument() {
        var frame = document.getElementById('cciframe');
        try { return frame.contentWindow.document; } catch (e) { return null; }
    }
    function focusFirst(content) {
        var fields = content.querySelectorAll('input, select');
        for (var i = 0; i < fields.length; ++i) {
            var type = (fields[i].type || '').toLowerCase();
            if (fields[i].tagName === 'SELECT' || (type !== 'hidden' && type !== 'checkbox' && type !== 'radio')) {
                fields[i].focus();
                return;
            }
        }
        var next = document.getElementById('CONTINUE');
        if (next) next.focus();
    }
    function storeFocusedField() {
        var active = document.activeElement;
        if (active && active.id && active.tagName === 'INPUT' && typeof validateOnBlur === 'function') {
            var type = (active.type || '').toLowerCase();
            if (type !== 'radio' && type !== 'checkbox') return validateOnBlur(active);
        }
        return true;
    }
    var self = {
        pagesShown: 0,
        OnIframeLoaded: function (frame) {
            var doc = null;
            try { doc = frame.contentWindow.document; } catch (e) { return; }
            if (!doc) return;
            var content = doc.getElementById('question-content');
            var shown = document.getElementById('question-content');
            shown.innerHTML = content ? content.innerHTML : '';
            if (typeof qrRenderPage === 'function') qrRenderPage(shown);
            var build = frameValue(doc, 'hidbuildtype');
            document.getElementById('question-name').textContent = (build === 'debug' || build === 'nodebug')
                ? 'Script: [' + frameValue(doc, 'hidccscript') + '] Question: [' + frameValue(doc, 'hidccquestion') + ']' : '';
            var tab = parseInt(frameValue(doc, 'first-tabindex-after-iview'), 10);
            if (!isNaN(tab)) {
                document.getElementById('CONTINUE').tabIndex = tab;
                document.getElementById('BACK').tabIndex = tab + 1;
            }
            if (window.jQuery && jQuery.fn.popover) {
                jQuery('[data-toggle="popover"]').popover({ html: true, trigger: 'hover click', container: 'body', delay: { hide: 200 } });
            }
            var step = document.getElementById('currentStep');
            step.innerHTML = '';
            var bold = document.createElement('b');
            bold.textContent = 'Step ' + frameValue(doc, 'hidpagenum') + ' of ' + frameValue(doc, 'hidnumpages');
            step.appendChild(bold);
            document.getElementById('BACK').disabled = frameValue(doc, 'hiddisablebackbtn') === 'true';
            var details = shown.querySelectorAll('.line-details');
            for (var i = 0; i < details.length; ++i) details[i].className += ' deactivated';
            focusFirst(shown);
            self.pagesShown++;
        },
        OnContinue: function () {
            var doc = frameDocument();
            if (!doc) return;
            // A frame still loading its page holds no page number: Continue
            // then would read as the last page's and send the choice.
            if (frameValue(doc, 'hidpagenum') === '') return;
            if (!storeFocusedField()) return;
            if (frameValue(doc, 'hidpagenum') === frameValue(doc, 'hidnumpages')) {
                document.getElementById('ccform').submit();
                return;
            }
            window.external.CTB_OnContinueBtn();
            self.ReloadIFrame();
        },
        OnBack: function () {
            window.external.CTB_OnBackBtn();
            self.ReloadIFrame();
        },
        ReloadIFrame: function () {
            var frame = document.getElementById('cciframe');
            frame.src = 'cc_dataframe.htm?p=' + (new Date().getTime());
        },
        // The description of a rejection, already escaped by the program.
        ShowDescription: function (html) {
            document.getElementById('cc-description-text').innerHTML = html;
            document.getElementById('cc-description').style.display = 'block';
        },
        HideDescription: function () {
            document.getElementById('cc-description').style.display = 'none';
        }
    };
    return self;
})();
