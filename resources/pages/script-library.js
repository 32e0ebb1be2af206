// Small script helpers several of the program's pages share.

// Small helpers of the guidance pages: the program's own addresses
// ("http://file." followed by a page of the guidance book) and the text
// after a '#'.
var GuideAddress = {
  localPrefix: 'http://file.',
  isLocal: function (address) {
    return typeof address === 'string' && address.indexOf(this.localPrefix) === 0;
  },
  anchorOf: function (address) {
    var at = String(address || '').indexOf('#');
    return at < 0 ? '' : String(address).substring(at + 1);
  }
};

// Rounded corners for the boxes of the attachment manager's steps.
function roundCorners(doc) {
    var boxes = (doc || document).querySelectorAll('.section, .instructions');
    for (var i = 0; i < boxes.length; ++i) boxes[i].className += ' rounded';
}
