// What the master information's page and the preparer editor's page share:
// reading a data frame the program hands in, filling a choice box, a link
// that runs an action.
var PageData = {
    // The hidden inputs of a data-frame document as id to value.
    fieldsOf: function (text) {
        var parsed = new DOMParser().parseFromString(text, 'text/html');
        var fields = {};
        var inputs = parsed.getElementsByTagName('input');
        for (var i = 0; i < inputs.length; ++i) fields[inputs[i].id] = inputs[i].value;
        return fields;
    },
    link: function (text, action) {
        var a = document.createElement('a');
        a.href = '#';
        a.textContent = text;
        a.onclick = function (event) { event.preventDefault(); action(); };
        return a;
    },
    fill: function (select, texts, values) {
        select.innerHTML = '';
        for (var i = 0; i < texts.length; ++i) {
            var option = document.createElement('option');
            option.text = texts[i];
            option.value = values[i];
            select.appendChild(option);
        }
    }
};
