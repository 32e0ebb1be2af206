// Rounded corners for the boxes of the attachment manager's steps.
function roundCorners(doc) {
    var boxes = (doc || document).querySelectorAll('.section, .instructions');
    for (var i = 0; i < boxes.length; ++i) boxes[i].className += ' rounded';
}
