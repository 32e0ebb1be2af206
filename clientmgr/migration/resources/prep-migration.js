// The migration page: the program hands in each answer as a data-frame
// document; Continue, finish and cancel post their forms.
var PrepMigrate = (function () {
    var errors = ['err_NotPracticeOwner', 'err_ContactSupport', 'err_CheckedOutClients'];
    var notes = ['warn_PracticeID', 'info_AppointmentManager', 'info_NetworkSetup'];
    var blocked = false;
    function el(id) { return document.getElementById(id); }
    function show(id, on) { el(id).style.display = on ? 'block' : 'none'; }
    function page(id) {
        var pages = document.querySelectorAll('.page');
        for (var i = 0; i < pages.length; ++i) pages[i].style.display = pages[i].id === id ? 'block' : 'none';
    }
    function fill(cls, text) {
        var all = document.querySelectorAll('.' + cls);
        for (var i = 0; i < all.length; ++i) all[i].textContent = text;
    }
    function receive(text) {
        var f = PageData.fieldsOf(text);
        if (f.action === 'init') {
            fill('migrationType', f.migrationType || '');
            fill('switchToType', f.switchToType || '');
            var anyError = false, anyNote = false;
            errors.forEach(function (id) { var on = f[id] === '1'; show(id, on); anyError = anyError || on; });
            notes.forEach(function (id) { var on = f[id] === '1'; show(id, on); anyNote = anyNote || on; });
            blocked = anyError;
            el('continueButton').disabled = anyError;
            show('intro_withErrors', anyError);
            show('intro_withWarnings', !anyError && anyNote);
            show('intro_noWarnings', !anyError && !anyNote);
            page('page_intro');
        } else if (f.action === 'finished') {
            var list = [];
            try { list = JSON.parse(f.errorList || '[]'); } catch (e) { list = []; }
            var ul = el('errorList');
            ul.textContent = '';
            list.forEach(function (t) { var li = document.createElement('li'); li.textContent = t; ul.appendChild(li); });
            show('finished_withErrors', list.length > 0);
            show('finished_success', list.length === 0);
            page('page_finished');
        }
    }
    return {
        receive: receive,
        onContinue: function () {
            if (blocked) return;
            page('page_processing');
            setTimeout(function () { el('continueForm').submit(); }, 0);
        },
        onCancel: function () { el('cancelForm').submit(); },
        onFinish: function () { el('finishForm').submit(); }
    };
})();
