// Form helpers of the attachment pages.
function createHiddenInput(doc, name, value) {
    var input = doc.createElement('input');
    input.type = 'hidden';
    input.name = name;
    input.value = value;
    return input;
}
function dataFrameDocument(id) {
    var frame = document.getElementById(id);
    return frame ? frame.contentWindow.document : null;
}
