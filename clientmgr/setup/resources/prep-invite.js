// The e-mail invitation: the addresses come from the program, the user adds
// comments; Send checks the addresses first.
var PrepInvite = (function () {
    function el(id) { return document.getElementById(id); }
    var emailPattern = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
    function receive(text) {
        var fields = PageData.fieldsOf(text);
        var controls = document.querySelectorAll('input[id], textarea[id]');
        for (var i = 0; i < controls.length; ++i)
            if (controls[i].id in fields) controls[i].value = fields[controls[i].id];
    }
    function enforceTextareaLength(area) {
        var limit = parseInt(area.getAttribute('maxlength'), 10);
        if (area.value.length > limit) area.value = area.value.substring(0, limit);
    }
    function onSend() {
        if (el('FromEmail').value.trim() === '') {
            alert('Please enter your email address in the "From: Email Address".');
            return;
        }
        if (el('ToEmail').value.trim() === '') {
            alert('Please enter the recipient\'s email address in the "To: Email Address".');
            return;
        }
        var emails = ['ToEmail', 'FromEmail'];
        for (var i = 0; i < emails.length; ++i) {
            if (!emailPattern.test(el(emails[i]).value.trim())) {
                alert('Please enter a valid email address.');
                el(emails[i]).focus();
                return;
            }
        }
        enforceTextareaLength(el('AdditionalComments'));
        el('formInvite').submit();
    }
    return {
        receive: receive,
        // The preview is the maker's page, shown without the program's bridge.
        setPreview: function (address) { el('emailPreview').src = address; },
        enforceTextareaLength: enforceTextareaLength,
        onSend: onSend,
        onCancel: function () { el('closeWindow').submit(); }
    };
})();
