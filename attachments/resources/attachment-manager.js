// The import review's attachment manager: rows handed over by the data
// frame, edited in the review section and posted back to the program.
var attMan = (function () {
    var rows = [];
    var review = null;
    var manager = {
        initialized: false,
        desktop: false,
        initialize: function (desktop, mode) {
            manager.initialized = true;
            manager.desktop = desktop === 1;
            manager.mode = mode;
        },
        response: function () { if (window.hideLoading) hideLoading(); },
        updateResponse: function () {},
        reportError: function (text) { alert(text); },
        finishedLoading: function () { if (window.hideLoading) hideLoading(); },
        addResponse: function (key, detailId, title, description, time, tags, isNew) {
            rows.push({key: key, title: title, description: description, time: time, tags: tags});
            manager.render();
        },
        rows: function () { return rows; },
        reviewLoaded: function (frame) {
            review = frame;
            if (manager.desktop) jQuery('#addMoreButton', review.document).hide();
            manager.render();
        },
        render: function () {
            if (!review) return;
            var body = jQuery('#reviewRows', review.document).empty();
            jQuery.each(rows, function (index, row) {
                var line = jQuery('<tr></tr>').attr('id', row.key);
                line.append(jQuery('<td><input type="checkbox" class="keep" checked="checked" /></td>'));
                var cell = jQuery('<td class="thumb"></td>');
                if (window.external && window.external.CTB_DoAttachmentFunction)
                    cell.html(window.external.CTB_DoAttachmentFunction('ShowImage', row.key));
                line.append(cell);
                line.append(jQuery('<td><input type="text" class="title" maxlength="35" /></td>'));
                line.append(jQuery('<td><textarea class="description" maxlength="255"></textarea></td>'));
                line.append(jQuery('<td class="date"></td>').text(new Date(row.time * 1000).toLocaleDateString()));
                line.append(jQuery('<td><textarea class="tags"></textarea></td>'));
                // The title arrives escaped for a page; shown as the text it stands for.
                line.find('.title').val(jQuery('<div/>').html(row.title).text());
                line.find('.description').val(row.description);
                line.find('.tags').val(row.tags);
                body.append(line);
            });
        },
        // Seven tab-separated fields a row; the key splits at its first '_' only.
        formData: function () {
            var fields = [];
            var clean = function (text) { return String(text).replace(/[\t"]/g, ' '); };
            jQuery('#reviewRows tr', review ? review.document : document).each(function () {
                var id = this.id;
                var cut = id.indexOf('_');
                fields.push(id.substring(0, cut), id.substring(cut + 1),
                            jQuery(this).find('.keep').is(':checked') ? 'true' : 'false',
                            clean(jQuery(this).find('.title').val()), clean(jQuery(this).find('.description').val()),
                            clean(jQuery(this).find('.tags').val()), jQuery(this).find('.date').text());
            });
            return fields.join('\t');
        },
        save: function () {
            var frame = document.getElementById('ImportDataFrame');
            var data = frame.contentWindow.document;
            var form = data.getElementById('AttachmentForm');
            form.appendChild(createHiddenInput(data, 'command', 'update'));
            form.appendChild(createHiddenInput(data, 'formData', manager.formData()));
            form.submit();
        },
        addMore: function () {}
    };
    return manager;
})();
