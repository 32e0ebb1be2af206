// The help pane's panels: the page library's collapse opens and closes them
// from their tabs; a closed panel's list is hidden, and the active panel
// starts open. The pane is narrow: its lists carry no bullets or indents,
// long texts wrap inside it, and the answer search's box takes the width
// its Go button leaves.
(function () {
  var style = document.createElement('style');
  style.textContent = [
    '#side_navigation .collapse:not(.in) { display: none; }',
    '#side_navigation-wrapper { padding: 6px 6px 6px 4px; font-size: 12px; line-height: 1.35; }',
    '#side_navigation, #side_navigation ul { list-style: none; margin: 0; padding: 0; }',
    '#side_navigation > li { margin: 0 0 6px; border: 1px solid #c9d6e2; border-radius: 3px; background: #fff; overflow: hidden; }',
    '#side_navigation > li > a { display: block; padding: 6px 10px; font-weight: bold; text-decoration: none;' +
      ' color: #fff; background: #2f6ea8; }',
    '#side_navigation > li > a.collapsed { color: #1f4e79; background: #e8eef4; }',
    '#side_navigation > li > a:not([data-toggle]) { color: #1f5fa0; background: #fff; }',
    '#side_navigation > li > a[data-toggle]::after { content: "\\25BE"; float: right; }',
    '#side_navigation > li > a.collapsed[data-toggle]::after { content: "\\25B8"; }',
    '#side_navigation > li > ul > li { padding: 5px 10px; border-top: 1px solid #edf1f5; overflow-wrap: anywhere; }',
    '#side_navigation > li > ul > li:first-child { border-top: none; }',
    '#side_navigation li li a { color: #1f5fa0; }',
    '#side_navigation li li p { margin: 2px 0 0; color: #555; font-size: 11px; }',
    '#answer_search .form-group { margin: 2px 0; }',
    '#search_field { display: flex; width: 100%; }',
    '#search_field .form-control { flex: 1 1 auto; float: none; width: auto; min-width: 0; height: 28px;' +
      ' padding: 3px 6px; font-size: 12px; border-radius: 3px 0 0 3px; }',
    '#search_field .input-group-btn { display: block; width: auto; }',
    '#search_field .btn { height: 28px; padding: 3px 10px; font-size: 12px; border-radius: 0 3px 3px 0; }'
  ].join('\n');
  document.head.appendChild(style);
  document.addEventListener('DOMContentLoaded', function () {
    var tabs = document.querySelectorAll('#side_navigation [data-toggle="collapse"]');
    for (var i = 0; i < tabs.length; ++i) {
      var list = document.getElementById(tabs[i].getAttribute('aria-controls'));
      var panel = tabs[i].closest('li');
      var open = !!(list && panel && panel.classList.contains('active'));
      if (open) list.classList.add('in');
      tabs[i].setAttribute('aria-expanded', open ? 'true' : 'false');
      tabs[i].classList.toggle('collapsed', !open);
    }
  });
})();
// The My Images panel (its lists come from the return's attachments): tag
// lists, thumbnails written out on demand, and the calls that import, show
// and link attachments.
var desktop = false;
function panelCall(name, argument) {
    if (!window.external || !window.external.CTB_DoAttachmentFunction) return '';
    return window.external.CTB_DoAttachmentFunction(name, argument);
}
function showImageList(listId, index) {
    jQuery('#image-tags').hide();
    jQuery('ul.image-list').hide();
    jQuery('#' + listId + ' input[type=hidden], #' + listId + ' ~ input[type=hidden]').each(function () {});
    jQuery('input[id^="src-' + index + '-"]').each(function () {
        var key = this.name;
        if (desktop && this.value.indexOf('res://') !== 0) panelCall('WriteAttachmentToTmp', key);
        var image = document.getElementById('img-' + index + '-' + key);
        if (image) image.src = this.value;
    });
    jQuery('#' + listId).show();
}
function showImageTags(listId) {
    jQuery('#' + listId).hide();
    jQuery('#image-tags').show();
}
function showImage(key) {
    panelCall('ShowImage', key);
}
function addAssociation(key) {
    panelCall('DoImport', key);
}
function showImportImages() {
    panelCall('DoImport', '');
}
function showWhatAreImages() {
    panelCall('ShowWhatAreImages', '');
}
