// The My Images panel: tag lists, thumbnails written out on demand, and the
// calls that import, show and link attachments.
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
