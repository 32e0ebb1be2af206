// The source-software picker: a product must be chosen before the files.
var PdfCompanySelect = (function () {
  'use strict';
  var unknownNoted = false;
  function checked() {
    var radios = document.getElementsByName('companySelect');
    for (var i = 0; i < radios.length; i++) if (radios[i].checked) return radios[i];
    return null;
  }
  return {
    onSelectFiles: function () {
      if (!checked()) { window.alert('Please select a product.'); return; }
      document.getElementById('companyForm').submit();
    },
    onCancel: function () { document.getElementById('cancelForm').submit(); },
    onUnknown: function () {
      if (unknownNoted) return;
      unknownNoted = true;
      window.alert('Using this option, Quorin will attempt to auto-detect the product for your PDF returns.  ' +
                   'Note that this option will only work if the product that created the PDF is listed above, ' +
                   'and it is not recommended if you know the product.');
    }
  };
})();
