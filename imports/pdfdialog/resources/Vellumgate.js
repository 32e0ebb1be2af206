// The PDF Import page: four screens (select, processing, review, success),
// the program's answer read from the hidden data frame, the review's tabs,
// rows and checks, and the posts back to the program.
var Vellumgate = (function () {
  'use strict';

  var MAX_DEPENDENTS = 15;
  var TABS = ['1040', 'c', 'd', 'e', 'f', '2441'];
  var SCREENS = ['processingFrame', 'selectFrame', 'reviewFrame', 'successFrame'];
  var MESSAGES = { 0: 'importSuccessful', 2: 'importErrorGeneral', 3: 'importDownForMaintenance',
                   5: 'importErrorUnknown', 6: 'importErrorWrongYear', 7: 'importErrorBadFile' };
  var ROW_KINDS = [
    { prefix: 'lst_dep_', tab: '1040', names: ['Dep'] },
    { prefix: 'lst_cmp_', tab: 'c', names: ['Bus', 'PrincipalBusiness', 'BeginInv', 'PickBusOwner'] },
    { prefix: 'lst_schde_', tab: 'e', names: ['Prop', 'PickPropOwner'] },
    { prefix: 'lst_schdf_', tab: 'f', names: ['Farm', 'PrincipalProduct', 'AgCode', 'PickFarmOwner'] },
    { prefix: 'lst_2441_', tab: '2441', names: ['Prov', 'CPBusinessName'] }
  ];

  var state = {
    nextScreen: '',
    inProgress: false,
    reviewLoaded: false,
    dataLoaded: false,
    reviewSubmitted: false,
    skipReview: false,
    batch: false,
    activeTab: '1040',
    alerts: 0
  };

  function byId(id) { return document.getElementById(id); }
  function show(el, on) { if (el) el.style.display = on ? '' : 'none'; }
  function shown(el) {
    for (var node = el; node && node.nodeType === 1; node = node.parentNode)
      if (node.style && node.style.display === 'none') return false;
    return !!el;
  }
  function value(id) { var el = byId(id); return el ? String(el.value) : ''; }
  function alertUser(text) { state.alerts++; window.alert(text); }

  function showScreen(name) {
    for (var i = 0; i < SCREENS.length; i++) show(byId(SCREENS[i]), SCREENS[i] === name);
  }
  function readyForReview() { return state.reviewLoaded && state.dataLoaded && !state.reviewSubmitted; }

  function submit(form) {
    // The program takes the post; the data frame is loaded again by the program.
    form.submit();
  }
  function startImport(form) {
    state.inProgress = true;
    submit(form);
    state.nextScreen = 'reviewFrame';
    showScreen('processingFrame');
  }

  // --- select screen ---

  function fileChosen(path) {
    byId('UPLOAD_DATA').value = path;
    var name = String(path).replace(/^C:\\fakepath\\/i, '');
    var slash = Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    byId('upload_file').value = slash >= 0 ? name.substring(slash + 1) : name;
    showCompanySelect();
  }
  function showCompanySelect() { show(byId('consumerCompanySelect'), true); }
  function checkedCompany() {
    var radios = document.getElementsByName('companyName');
    for (var i = 0; i < radios.length; i++) if (radios[i].checked) return radios[i];
    return null;
  }
  function isPdfName(path) { return /.\.pdf$/i.test(path); }

  function onPdfImport(file, software, skip) {
    if (arguments.length >= 1) return batchImport(file, software, skip);
    if (state.inProgress) return;
    if (value('vg_over') === '1' &&
        !window.confirm('Warning: Importing a return will overwrite all previously entered data.\r\nDo you wish to continue?'))
      return;
    var path = value('UPLOAD_DATA');
    if (path === '') { alertUser('Please select a file.'); return; }
    if (!isPdfName(path)) { alertUser('Please select a file with a .pdf extension.'); return; }
    if (!checkedCompany()) { alertUser('Please select the tax software you used last year.'); return; }
    byId('vg_type').value = 'VGPDFIMPORT';
    startImport(byId('VGForm'));
  }

  function batchImport(file, software, skip) {
    if (!readyForReview()) {
      window.setTimeout(function () { batchImport(file, software, skip); }, 100);
      return;
    }
    state.batch = true;
    state.skipReview = !!skip;
    var form = byId('VGForm');
    while (form.firstChild) form.removeChild(form.firstChild);
    var fields = [['vg_type', 'VGPDFIMPORT'], ['UPLOAD_DATA', file], ['companyName', software]];
    for (var i = 0; i < fields.length; i++) {
      var input = document.createElement('input');
      input.type = 'hidden';
      input.name = fields[i][0];
      input.value = fields[i][1];
      form.appendChild(input);
    }
    startImport(form);
  }

  function onDataImport() {
    if (state.inProgress) return;
    var entry = byId('VgNonPdfEntry');
    if (entry && entry.checked) {
      byId('vg_type').value = 'VGDATAIMPORT';
      startImport(byId('VGForm'));
      return;
    }
    onClose();
  }

  // --- the program's answer ---

  function onLoadFrame(name) {
    if (name === 'dataFrame' && state.nextScreen !== '') {
      showScreen(state.nextScreen);
      state.nextScreen = '';
    }
    if (name === 'reviewFrame') state.reviewLoaded = true;
    if (name === 'dataFrame') state.dataLoaded = true;
    if (readyForReview()) loadReviewFields();
  }

  function resultForm() {
    var frame = byId('dataFrame');
    var doc = null;
    try { doc = frame && (frame.contentDocument || frame.contentWindow.document); } catch (e) { doc = null; }
    return doc ? doc.getElementById('PDFImportResult') : null;
  }

  function rowsOf(prefix) {
    var form = byId('PdfImportForm');
    var all = form ? form.querySelectorAll('[id^="' + prefix + '"]') : [];
    var rows = [];
    for (var i = 0; i < all.length; i++) {
      var rest = all[i].id.substring(prefix.length);
      if (/^\d+$/.test(rest)) rows.push(all[i]);
    }
    return rows;
  }

  function tabOf(el) {
    for (var node = el; node && node.nodeType === 1; node = node.parentNode)
      if (node.id && node.id.indexOf('content_') === 0) return node.id.substring(8);
    return '';
  }
  function revealTab(tab) {
    var link = byId('tab_' + tab);
    if (link) show(link.parentNode, true);
  }

  function kindOfName(name) {
    for (var i = 0; i < ROW_KINDS.length; i++)
      for (var j = 0; j < ROW_KINDS[i].names.length; j++)
        if (name.indexOf(ROW_KINDS[i].names[j]) === 0) return ROW_KINDS[i];
    return null;
  }

  // The program's items replace a list's own the first time it names one.
  function addOption(input, replaced) {
    var rest = input.name.substring('OPTION_'.length);
    var property = rest.split('_')[0];
    var list = byId(property + '_TEMPLATE') || byId(property + '_1');
    if (!list || list.tagName !== 'SELECT') return;
    if (!replaced[property]) {
      replaced[property] = true;
      while (list.firstChild) list.removeChild(list.firstChild);
      var blank = document.createElement('option');
      blank.value = '';
      blank.text = '';
      list.appendChild(blank);
    }
    var parts = String(input.value).split('|');
    var option = document.createElement('option');
    option.value = parts[0];
    option.text = parts.length > 1 ? parts.slice(1).join('|') : parts[0];
    list.appendChild(option);
  }

  function loadReviewFields() {
    state.inProgress = false;
    var status = 3;
    var imported = false;
    var dependentsAdded = 0;
    var result = resultForm();
    var review = byId('PdfImportForm');
    if (result && review) {
      for (var t = 1; t < TABS.length; t++) show(byId('tab_' + TABS[t]).parentNode, false);
      var inputs = result.getElementsByTagName('input');
      var read = function (name, fallback) {
        for (var k = 0; k < inputs.length; k++) if (inputs[k].name === name) return String(inputs[k].value);
        return fallback;
      };
      status = parseInt(read('ImportError', '2'), 10);
      if (isNaN(status)) status = 2;
      var formType = read('FormType', '');
      var isPdf = read('IsPdfImport', '0');
      byId('ReferFormName').textContent = formType === '' ? '1040' : formType;
      var spans = ['AGI_msg1040', 'AGI_sep1', 'AGI_msg1040A', 'AGI_sep2', 'AGI_msg1040EZ'];
      for (var s = 0; s < spans.length; s++) show(byId(spans[s]), isPdf === '0');
      if (isPdf !== '0') show(byId('AGI_msg' + (formType === '' ? '1040' : formType)), true);
      show(byId('importIsPdfMessage'), isPdf === '1');
      show(byId('vg_skipReviewBox'), state.batch);
      if (state.batch && state.skipReview) byId('skipReview').checked = true;

      var replaced = {};
      for (var i = 0; i < inputs.length; i++)
        if (inputs[i].name.indexOf('OPTION_') === 0) addOption(inputs[i], replaced);

      for (var n = 0; n < inputs.length; n++) {
        var name = inputs[n].name;
        if (/^(OPTION_|TYPE_|MIN_|MAX_)/.test(name)) continue;
        var row = parseInt(name.substring(name.indexOf('_') + 1), 10);
        var kind = kindOfName(name);
        if (kind && !isNaN(row)) {
          var limit = kind.prefix === 'lst_dep_' ? MAX_DEPENDENTS : 1000;
          var target = Math.min(row, limit);
          while (rowsOf(kind.prefix).length < target) {
            addRow(kind.prefix);
            if (kind.prefix === 'lst_dep_') dependentsAdded++;
          }
        }
        var v = String(inputs[n].value);
        if (name.indexOf('Pick') === 0) {
          var radio = byId(name + '_' + v);
          if (radio) { radio.checked = true; imported = true; revealTab(tabOf(radio)); }
          continue;
        }
        var el = byId(name);
        if (!el || !review.contains(el)) continue;
        el.value = v;
        if (['vg_type', 'ImportError', 'FormType', 'IsPdfImport'].indexOf(name) < 0) {
          imported = true;
          revealTab(tabOf(el));
        }
      }
      rebuildSelector('lst_cmp_', 'BusinessName');
      rebuildSelector('lst_schdf_', 'PrincipalProduct');
      rebuildSelector('lst_2441_', 'ProviderFName');
      var boxes = review.querySelectorAll('[id^="CHECK_"]');
      for (var b = 0; b < boxes.length; b++) {
        var field = byId(boxes[b].id.substring(6));
        boxes[b].checked = !!(field && field.value !== '');
        onToggleItem(boxes[b]);
      }
      byId('FilerBlind_1').checked = value('FilerBlind_1') === '1';
      byId('SpouseBlind_1').checked = value('SpouseBlind_1') === '1';
      onSwitchFilingStatus(1);
      if (value('MFSFName_1') === '' && value('MFSMName_1') === '' && value('MFSLName_1') === '') {
        byId('MFSFName_1').value = value('SpouseFName_1');
        byId('MFSMName_1').value = value('SpouseMName_1');
        byId('MFSLName_1').value = value('SpouseLName_1');
      }
      var properties = rowsOf('lst_schde_');
      for (var p = 0; p < properties.length; p++) onSwitchPropertyType(p + 1);
      refreshOwners();
      showTab('1040');
    }
    if (!imported && (status === 0 || status === 2)) status = 5;
    for (var code in MESSAGES) show(byId(MESSAGES[code]), false);
    show(byId(MESSAGES[status]), true);
    if (status === 3 || status === 7) show(byId('importIsPdfMessage'), false);
    if (dependentsAdded >= MAX_DEPENDENTS && !state.skipReview)
      alertUser('Maximum number of dependents hit. Please review your data.');
    if (result && state.skipReview) submitReview();
  }

  function rebuildSelector(prefix, field) {
    var selector = byId(prefix + 'select');
    if (!selector) return;
    while (selector.firstChild) selector.removeChild(selector.firstChild);
    var rows = rowsOf(prefix);
    for (var i = 0; i < rows.length; i++) {
      var option = document.createElement('option');
      option.value = String(i);
      option.text = value(field + '_' + (i + 1)) || String(i + 1);
      selector.appendChild(option);
    }
    if (rows.length === 0) {
      var none = document.createElement('option');
      none.value = '-1';
      none.text = 'None Selected';
      selector.appendChild(none);
    }
    onSwitchListItem(prefix, 1, 1);
  }

  // --- rows ---

  function addRow(prefix) {
    var template = byId(prefix + 'TEMPLATE');
    var content = byId(prefix + 'content');
    var number = rowsOf(prefix).length + 1;
    var row = document.createElement('div');
    row.id = prefix + number;
    row.className = template.className;
    row.setAttribute('style', template.getAttribute('style') || '');
    row.innerHTML = template.innerHTML.replace(/TEMPLATE/g, String(number));
    content.appendChild(row);
    return row;
  }

  function addProp(prefix) {
    if (prefix === 'lst_dep_' && rowsOf(prefix).length >= MAX_DEPENDENTS) {
      alertUser('Maximum number of dependents hit. Please add the remainder while going through the return.');
      return null;
    }
    var row = addRow(prefix);
    refreshOwners();
    return row;
  }

  function removeProp(prefix, number) {
    var rows = rowsOf(prefix);
    var count = rows.length;
    var row = byId(prefix + number);
    if (!row) return;
    row.parentNode.removeChild(row);
    // The rows after it close up: each is rebuilt one number lower.
    for (var n = number + 1; n <= count; n++) {
      var next = byId(prefix + n);
      var template = byId(prefix + 'TEMPLATE');
      var rebuilt = document.createElement('div');
      rebuilt.id = prefix + (n - 1);
      rebuilt.className = template.className;
      rebuilt.innerHTML = template.innerHTML.replace(/TEMPLATE/g, String(n - 1));
      var fields = next.querySelectorAll('input, select');
      for (var i = 0; i < fields.length; i++) {
        var from = fields[i];
        if (!from.id) continue;
        var cut = from.id.indexOf('_');
        var rest = from.id.substring(cut + 1).replace(/^\d+/, String(n - 1));
        var to = rebuilt.querySelector('[id="' + from.id.substring(0, cut + 1) + rest + '"]');
        if (!to) continue;
        if (from.type === 'checkbox' || from.type === 'radio') to.checked = from.checked;
        else to.value = from.value;
        to.disabled = from.disabled;
      }
      next.parentNode.insertBefore(rebuilt, next);
      next.parentNode.removeChild(next);
    }
  }

  function onSwitchListItem(prefix, perGroup, forced) {
    var rows = rowsOf(prefix);
    var selector = byId(prefix + 'select');
    var group = forced > 0 ? forced - 1 : (selector ? parseInt(selector.value, 10) : 0);
    if (isNaN(group)) group = 0;
    if (selector && forced > 0 && rows.length > 0) selector.value = String(group);
    for (var i = 0; i < rows.length; i++)
      show(rows[i], Math.floor(i / perGroup) === group);
  }

  // --- smaller controls ---

  function onSwitchFilingStatus() {
    var status = value('FilingStatus_1');
    var blocks = document.querySelectorAll('[id^="fs_"]');
    for (var i = 0; i < blocks.length; i++) show(blocks[i], blocks[i].id === 'fs_' + status);
  }

  function onSwitchPropertyType(row) {
    var type = byId('PropertyType_' + row);
    var other = byId('PropTypeOther_' + row);
    if (!type || !other) return;
    var text = type.selectedIndex >= 0 ? type.options[type.selectedIndex].text : '';
    var isOther = /other/i.test(text);
    show(other.parentNode, isOther);
    other.disabled = !isOther;
  }

  function onToggleItem(box) {
    var field = byId(box.id.substring('CHECK_'.length));
    if (field) field.disabled = !box.checked;
  }

  function onUpdateAddressInfo(field) {
    var id = field.id;
    if (id === 'ClientState_1' || id === 'ClientZipCode_1') {
      byId('ClientProvince_1').value = '';
      byId('ClientForeignZip_1').value = '';
      byId('ClientCountry_1').value = '0';
    } else {
      byId('ClientState_1').value = '0';
      byId('ClientZipCode_1').value = '';
    }
  }

  function onSkipReview() {
    var box = byId('skipReview');
    if (box.checked &&
        !window.confirm('Imported data may be incorrect. It is recommended that you review each imported return. Continue?'))
      box.checked = false;
  }

  function refreshOwners() {
    var taxpayer = value('TaxpayerFName_1');
    var spouse = value('SpouseFName_1');
    var labels = [['vg-owner-tp', taxpayer], ['vg-owner-sp', spouse],
                  ['vg-owner-joint', taxpayer !== '' && spouse !== '' ? 'Joint Ownership' : '']];
    for (var i = 0; i < labels.length; i++) {
      var found = document.querySelectorAll('#PdfImportForm .' + labels[i][0]);
      for (var j = 0; j < found.length; j++) {
        found[j].querySelector('span').textContent = labels[i][1];
        show(found[j], labels[i][1] !== '');
      }
    }
  }

  // --- tabs and checks ---

  function showTab(tab) {
    for (var i = 0; i < TABS.length; i++) {
      show(byId('content_' + TABS[i]), TABS[i] === tab);
      var link = byId('tab_' + TABS[i]);
      if (link) link.parentNode.className = TABS[i] === tab ? 'active' : '';
    }
    state.activeTab = tab;
    var viewed = byId('vwd_' + tab);
    if (viewed) viewed.value = '1';
  }

  function onSwitchTab(tab) {
    if (!validateTab(state.activeTab)) return;
    showTab(tab);
    refreshOwners();
  }

  function digits(text) { return String(text).replace(/[^0-9]/g, ''); }
  function numericText(text) { return /\d/.test(text); }
  function checkSsn(id) {
    var v = value(id);
    if (v === '' || digits(v).length === 9) return true;
    alertUser('Please enter a valid social security number.');
    return false;
  }
  function checkZip(id) {
    var v = value(id);
    if (v === '' || /^\d{5}(-?\d{4})?$/.test(v)) return true;
    alertUser('Please enter a valid ZIP code.');
    return false;
  }
  function checkEin(id) {
    var v = value(id);
    if (v === '' || digits(v).length === 9) return true;
    alertUser('Please enter a valid employer identification number.');
    return false;
  }
  function checkPhone(id) {
    var v = value(id);
    if (v === '' || digits(v).length === 10) return true;
    alertUser('Please enter a valid phone number.');
    return false;
  }
  function checkCurrency(id) {
    var v = value(id).replace(/[$,\s]/g, '').replace(/^\((.*)\)$/, '-$1');
    if (v === '') return true;
    var n = Number(v);
    if (!isNaN(n) && n >= -99999999999 && n <= 99999999999) return true;
    alertUser('Please enter a valid amount.');
    return false;
  }
  function checkNotNumeric(id) {
    if (!numericText(value(id))) return true;
    alertUser('Names may not contain numbers.');
    return false;
  }
  function checkDate(id) {
    var v = value(id);
    if (v === '') return true;
    var m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(v);
    var ymd = m ? Number(m[3]) * 10000 + Number(m[1]) * 100 + Number(m[2]) : 0;
    if (m && Number(m[1]) >= 1 && Number(m[1]) <= 12 && Number(m[2]) >= 1 && Number(m[2]) <= 31 &&
        ymd >= 19000101 && ymd <= 20991231)
      return true;
    alertUser('Please enter a valid date (mm/dd/yyyy).');
    return false;
  }
  function checkNumber(id, low, high) {
    var v = value(id);
    if (v === '') return true;
    var n = Number(v);
    if (/^\d+$/.test(v) && n >= low && n <= high) return true;
    alertUser('Please enter a number from ' + low + ' to ' + high + '.');
    return false;
  }
  function all(checks) {
    for (var i = 0; i < checks.length; i++) if (!checks[i]()) return false;
    return true;
  }
  function perRow(prefix, checks) {
    var rows = rowsOf(prefix);
    for (var r = 1; r <= rows.length; r++) {
      for (var i = 0; i < checks.length; i++) if (!checks[i](r)) return false;
    }
    return true;
  }

  function validateTab(tab) {
    if (tab === '1040') {
      return all([
        function () {
          if (value('TaxpayerFName_1') !== '' || value('TaxpayerLName_1') !== '') return true;
          alertUser('Taxpayer first and last names must be completed in order to proceed');
          return false;
        },
        function () {
          var route = value('BankRoute_1');
          if (route !== '' && value('BankAcct_1') !== '' && value('BankAcctType_1') === '0') {
            alertUser('Please select an account Type.');
            return false;
          }
          if (route !== '' && !/^\d{9}$/.test(route)) {
            alertUser('Routing number must be numeric and 9 digits.');
            return false;
          }
          return true;
        },
        function () {
          if (value('TaxpayerFName_1') !== '') return checkNotNumeric('TaxpayerFName_1');
          alertUser('Taxpayer first name must be completed in order to proceed.');
          return false;
        },
        function () { return checkNotNumeric('TaxpayerMName_1'); },
        function () {
          if (value('TaxpayerLName_1') !== '') return checkNotNumeric('TaxpayerLName_1');
          alertUser('Taxpayer last name must be completed in order to proceed.');
          return false;
        },
        function () { return checkSsn('TaxpayerSSN_1'); },
        function () { return checkDate('TaxpayerDOB_1'); },
        function () { return checkNotNumeric('SpouseFName_1') && checkNotNumeric('SpouseLName_1'); },
        function () { return checkSsn('SpouseSSN_1'); },
        function () { return checkDate('SpouseDOB_1'); },
        function () { return checkPhone('ClientPhone_1'); },
        function () { return checkZip('ClientZipCode_1'); },
        function () { return perRow('lst_dep_', [function (r) { return checkDate('DepDOB_' + r); }]); },
        function () { return checkCurrency('PDFPriorYearAGI_1') && checkCurrency('Applied_1'); },
        function () { return checkPhone('DesigneePhone_1'); },
        function () { return checkNumber('DesigneePINPDF_1', 1, 99999); }
      ]);
    }
    if (tab === 'c')
      return perRow('lst_cmp_', [function (r) { return checkEin('BusinessEIN_' + r); },
                                 function (r) { return checkZip('BusinessZip_' + r); },
                                 function (r) { return checkCurrency('BeginInv_' + r); }]);
    if (tab === 'd')
      return all(['NetSTCapLoss_1', 'NetLTCapGain_1', 'CapLoss_1', '1040Line41_1', 'PDFPriorYearTax_1'].map(
        function (id) { return function () { return checkCurrency(id); }; }));
    if (tab === 'e') return perRow('lst_schde_', [function (r) { return checkZip('PropertyZip_' + r); }]);
    if (tab === 'f') return perRow('lst_schdf_', [function (r) { return checkEin('FarmEIN_' + r); }]);
    if (tab === '2441')
      return perRow('lst_2441_', [function (r) { return checkNotNumeric('ProviderFName_' + r); },
                                  function (r) { return checkNotNumeric('ProviderLName_' + r); },
                                  function (r) { return checkZip('ProviderZipCode_' + r); }]);
    return true;
  }

  function submitReview() {
    var blind = ['FilerBlind_1', 'SpouseBlind_1'];
    for (var i = 0; i < blind.length; i++) {
      var box = byId(blind[i]);
      box.value = box.checked ? '1' : '0';
      box.checked = true;
    }
    if (state.batch) byId('vg_close').value = '1';
    state.reviewSubmitted = true;
    submit(byId('PdfImportForm'));
  }

  function onReviewImport() {
    for (var i = 0; i < TABS.length; i++) {
      var link = byId('tab_' + TABS[i]);
      if (link && shown(link) && value('vwd_' + TABS[i]) === '0') {
        alertUser('Please review data and all tabs and then click Continue to import your data or Cancel to continue without importing.');
        return;
      }
    }
    if (!validateTab(state.activeTab)) return;
    state.nextScreen = 'successFrame';
    submitReview();
  }

  function onClose() {
    var success = shown(byId('successFrame'));
    var needsConfirm = !success && shown(byId('reviewFrame'));
    if (needsConfirm &&
        !window.confirm('Continue without importing?  Click OK if you do not want to import.  Click Cancel to continue importing.'))
      return;
    byId('vg_closeLink').click();
  }

  return {
    onLoadFrame: onLoadFrame,
    onPdfImport: onPdfImport,
    onDataImport: onDataImport,
    onReviewImport: onReviewImport,
    onClose: onClose,
    onSwitchTab: onSwitchTab,
    onSwitchFilingStatus: onSwitchFilingStatus,
    onSwitchListItem: onSwitchListItem,
    onSwitchPropertyType: onSwitchPropertyType,
    onToggleItem: onToggleItem,
    onUpdateAddressInfo: onUpdateAddressInfo,
    onSkipReview: onSkipReview,
    showCompanySelect: showCompanySelect,
    addProp: addProp,
    removeProp: removeProp,
    // The program's picker gave this file.
    onFileChosen: fileChosen,
    // For the program's tests: what the page keeps.
    state: function () { return JSON.parse(JSON.stringify(state)); }
  };
})();
