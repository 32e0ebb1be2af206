// The accounting-records import page: the match table copied from the hidden
// frame into the form, every row's tax line checked before Import or Print,
// the print question before the first Import, and the summary report.
var asked = false;
var NO_TAX_LINE = 'Each row must have a TaxLine assigned to it. Please ensure that the correct TaxLine is selected for each entry.';

function onCsvLoaded() {
  var frame = document.getElementById('dataFrame');
  var doc;
  try { doc = frame.contentWindow.document; } catch (e) { return; }
  var source = doc ? doc.getElementById('colMatchTableDiv') : null;
  if (!source) return;
  document.getElementById('colMatchTableDiv').innerHTML = source.innerHTML;
}

function taxLines() {
  var found = [], all = document.getElementById('colMatchTableDiv').getElementsByTagName('select');
  for (var i = 0; i < all.length; ++i) found.push(all[i]);
  return found;
}

function rowOf(element) {
  while (element && element.tagName !== 'TR') element = element.parentNode;
  return element;
}

// True when every row has a tax line; else the first row without one is
// marked and the page says why.
function checkRows() {
  var lists = taxLines();
  for (var i = 0; i < lists.length; ++i) {
    var row = rowOf(lists[i]);
    if (row) row.className = row.className.replace(/\bwarning\b/g, '');
  }
  for (var j = 0; j < lists.length; ++j) {
    if (lists[j].value === '0') {
      var bad = rowOf(lists[j]);
      if (bad) bad.className += ' warning';
      var text = document.getElementById('warningText');
      text.innerHTML = NO_TAX_LINE;
      text.style.display = '';
      return false;
    }
  }
  document.getElementById('warningText').style.display = 'none';
  return true;
}

function postForm() {
  document.getElementById('data').submit();
}

function onImport() {
  if (!checkRows()) return;
  if (!asked) {
    asked = true;
    document.getElementById('printQuestion').style.display = '';
    return;
  }
  postForm();
}

function onPrintAnswer(print) {
  document.getElementById('printQuestion').style.display = 'none';
  if (print) printSummary();
  postForm();
}

function onPrint() {
  if (!checkRows()) return;
  printSummary();
}

function cents(text) {
  var value = parseFloat(text);
  return isNaN(value) ? 0 : Math.round(value * 100);
}
function money(value) { return (value / 100).toFixed(2); }
function escapeText(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
function posted(name, i) {
  var input = document.getElementById(name + i);
  return input ? input.value : '';
}

// One table: per chosen option, the rows with a credit first, then the
// others, each amount with the sign of the option's normal balance.
function summaryText() {
  var lists = taxLines();
  if (lists.length === 0) return '';
  var options = lists[0].options, html = '<table>';
  for (var k = 0; k < options.length; ++k) {
    var option = options[k];
    if (option.value === '0') continue;
    var chosen = [];
    for (var i = 0; i < lists.length; ++i) if (lists[i].value === option.value) chosen.push(i);
    if (chosen.length === 0) continue;
    var kind = option.className === 'debit' ? 'debit' : option.className === 'credit' ? 'credit' : '';
    var ordered = [], r;
    for (r = 0; r < chosen.length; ++r) if (cents(posted('credit', chosen[r])) !== 0) ordered.push(chosen[r]);
    for (r = 0; r < chosen.length; ++r) if (cents(posted('credit', chosen[r])) === 0) ordered.push(chosen[r]);
    html += '<tr><td colspan="2"><b>' + escapeText(option.text) + '</b></td></tr>';
    var debits = 0, credits = 0, count = 0;
    for (r = 0; r < ordered.length; ++r) {
      var n = ordered[r], debit = cents(posted('debit', n)), credit = cents(posted('credit', n)), shown;
      if (debit !== 0) ++count;
      if (credit !== 0) ++count;
      debits += debit;
      credits += credit;
      if (debit !== 0 && credit !== 0) shown = kind === 'debit' ? debit - credit : credit - debit;
      else if (credit !== 0) shown = kind === 'debit' ? -credit : credit;
      else shown = kind === 'credit' ? -debit : debit;
      html += '<tr><td>' + escapeText(posted('account', n)) + '</td><td align="right">' + money(shown) + '</td></tr>';
    }
    html += '<tr><td colspan="2">&nbsp;</td></tr>';
    if (count > 1) {
      var total = kind === 'debit' ? debits - credits : credits - debits;
      if (kind === '') total = Math.abs(total);
      html += '<tr><td><b>Total</b></td><td align="right"><b>' + money(total) + '</b></td></tr>';
    }
  }
  return html + '</table>';
}

// Printed by the program: the dialog's browser opens no windows of its own.
function printSummary() {
  if (!window.external || !window.external.CTB_PrintHTML) return;
  window.external.CTB_PrintHTML('Accounting Records Import',
                                '<html><head><title>Accounting Records Import</title></head><body>' + summaryText() +
                                '</body></html>');
}

// The selects keep a mark on the last chosen option, for display only.
function stayActive(list) { list.className = list.className.replace(/\bactive\b/g, '') + ' active'; }
function removeActive(list) { list.className = list.className.replace(/\bactive\b/g, ''); }
function checkActive(list) { if (list.value !== '0') stayActive(list); }
function keepAlive() {}

// The program answers these links; in a plain browser they do nothing.
function onHelp() {}
function onCancel() {}
