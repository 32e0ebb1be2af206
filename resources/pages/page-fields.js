// The key filters and checks of the practice pages' input fields, chosen by
// each input's data-type ("DEFAULT" when it has none). The program holds
// the rules, the same as its form fields': the page asks its browser
// through window.external.
var PageFields = (function () {
    var kTypedKinds = ['text', 'email', 'number', 'tel', 'search', 'password'];
    function typeOf(input) { return (input.getAttribute('data-type') || 'DEFAULT').toUpperCase(); }
    // An input the user types into.
    function typed(input) {
        if (input.tagName === 'TEXTAREA') return true;
        return input.tagName === 'INPUT' && kTypedKinds.indexOf((input.getAttribute('type') || 'text').toLowerCase()) >= 0;
    }
    function program() { return window.external || {}; }
    function onKeyPress(event) {
        if (event.ctrlKey || event.altKey || event.metaKey) return;
        var key = event.key;
        // Enter, Tab and the like name themselves; a typed character is one
        // character (a surrogate pair beyond the first plane).
        if (!key || Array.from(key).length !== 1 || !program().CTB_ValidateKeyPress) return;
        var input = event.target;
        var answer = program().CTB_ValidateKeyPress(typeOf(input), input.value, key, key.charCodeAt(0), '',
                                                    input.selectionStart || 0, input.selectionEnd || 0) || '';
        if (answer !== '') event.preventDefault();
    }
    // Every typed input under root (the document when none), those made
    // later too, gets the key filter of its type.
    function attach(root) {
        root = root || document;
        if (root.pageFieldsFilter) return;
        root.pageFieldsFilter = true;
        root.addEventListener('keypress', function (event) {
            if (event.target && event.target.tagName && typed(event.target)) onKeyPress(event);
        }, true);
    }
    // Why the input's value is refused, or '' (its value then as the program
    // writes it: an SSN's dashes, a PTIN's capital letter).
    function problem(input) {
        if (!program().CTB_ValidateFieldValue) return '';
        var answer = program().CTB_ValidateFieldValue(typeOf(input), input.value) || '';
        if (answer.indexOf('value:') !== 0) return answer;
        input.value = answer.substring(6);
        return '';
    }
    // The input's value by its type; a refusal is said and the input gets
    // the cursor with its text selected.
    function check(input) {
        var text = problem(input);
        if (text === '') return true;
        alert(text);
        input.focus();
        if (input.select) input.select();
        return false;
    }
    // Every enabled typed input under root, in page order, up to the first
    // refused.
    function validate(root) {
        var inputs = root.querySelectorAll('input, textarea');
        for (var i = 0; i < inputs.length; ++i) {
            var input = inputs[i];
            if (!typed(input) || input.disabled || input.readOnly) continue;
            if (!check(input)) return false;
        }
        return true;
    }
    return { attach: attach, problem: problem, check: check, validate: validate, typed: typed };
})();
