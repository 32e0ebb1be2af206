// The stock assistant's page script: the rows of the sales table, the
// requests posted through the hidden frame's form StockForm, and the calls
// the program's frame pages make (parent.stocks.*).
var bPart = false;
var bScorp = false;
var bCcorp = false;
var desktopExeName = "";

var Action = {
  NoAction: 0, LoadStocks: 1, CreateStock: 2, ModifyStock: 3, ReviewStock: 4, CloseStocks: 5, DeleteStock: 6,
  UpdateAllOwners: 7, UpdateAllCategories: 8, UpdateSelectedOwners: 9, UpdateSelectedCategories: 10,
  UpdateAdjustmentCodes: 11
};

var StockTexts = {
  deleteSelected: "Are you sure you want to delete the selected items?  Click OK to proceed.",
  deleteOne: "Are you sure you want to delete 1 item?  Click OK to proceed.",
  deleteAll: "Are you sure you want to delete all items?  Click OK to proceed.",
  selectFirst: "Please select at least one item to change. To select one or more items, check the checkbox at the end of each row.",
  changeSelected: function (what, value) { return "Are you sure you want to change the " + what + " to '" + value + "' for the selected items?  Click OK to proceed."; },
  changeOne: function (what, value) { return "Are you sure you want to change the " + what + " to '" + value + "' for the 1 selected item?  Click OK to proceed."; },
  changeAll: function (what, value) { return "Would you like to change the " + what + " to '" + value + "' for all of your stock transactions?"; }
};

function StockImport() {
  this.modified = false;
  this.loaded = false;
  this.maxCopies = 0;
  this.tabIndex = 100;
  this.currentRow = 0;
  this.nextRow = 1;
  this.mainOwner = "Taxpayer";
  this.addlRow = 0;
}

StockImport.prototype.el = function (id) { return document.getElementById(id); };
StockImport.prototype.frameDocument = function () {
  var frame = this.el("stockFrame");
  return frame && frame.contentWindow ? frame.contentWindow.document : null;
};
StockImport.prototype.isLocked = function () { return this.el("locked").value === "1"; };
StockImport.prototype.setLocked = function (on) {
  this.el("locked").value = on ? "1" : "0";
  document.body.style.cursor = on ? "wait" : "";
};

// ----- the rows -----

StockImport.prototype.rowNumbers = function () {
  var rows = this.el("transactionTableOuterDiv").querySelectorAll("ul.table-row"), numbers = [];
  for (var i = 0; i < rows.length; i++) numbers.push(parseInt(rows[i].id, 10));
  return numbers;
};
StockImport.prototype.copyOf = function (row) {
  var c = this.el("c" + row);
  return c ? parseInt(c.value, 10) || -1 : -1;
};
StockImport.prototype.rowOfCopy = function (copy) {
  var numbers = this.rowNumbers();
  for (var i = 0; i < numbers.length; i++) if (this.copyOf(numbers[i]) === copy) return numbers[i];
  return 0;
};
StockImport.prototype.value = function (id) { var e = this.el(id); return e ? e.value : ""; };
StockImport.prototype.text = function (id) { var e = this.el(id); return e ? e.textContent : ""; };

StockImport.prototype.cellHtml = function (row, tab) {
  var r = String(row), call = "javascript:parent.";
  var owner = bBusiness
    ? "<li class=\"table-cell ownerCell\" style=\"display:none;\"><a href=\"#\" id=\"o" + r + "\" name=\"owner\" class=\"pseudo-input\">Joint</a></li>"
    : "<li class=\"table-cell ownerCell\"><a href=\"#\" id=\"o" + r + "\" onclick=\"" + call + "stocks.showOwner(this);return false;\" name=\"owner\" class=\"pseudo-input\" tabindex=\"" + (tab + 2) + "\">" + this.mainOwner + "</a></li>";
  var input = function (cell, prefix, cls, name, t, blur, size) {
    var money = name === "basis" || name === "proceeds";
    return "<li class=\"table-cell " + cell + "\">" + (money ? "<div class=\"input-group\"><span class=\"input-group-addon\">$</span>" : "") +
      "<input autocomplete=\"off\" class=\"" + cls + " form-control\" type=\"text\" size=\"" + size + "\" maxLength=\"" + size + "\" id=\"" + prefix + r +
      "\" value=\"\" onfocus=\"" + call + "stocks.cellOnFocus(this, '" + r + "', true);\" onblur=\"" + call + blur + "parent.stocks.saveStock(true);\" name=\"" + name +
      "\" tabindex=\"" + t + "\"/>" + (money ? "</div>" : "") + "</li>";
  };
  return "<ul class=\"table-row\" id=\"" + r + "\">" +
    "<li class=\"table-cell nameCell\"><input autocomplete=\"off\" onchange=\"parent.stocks.setRowModified(" + r + ",true);parent.stocks.modified = true;\" class=\"stockName form-control\" type=\"text\" size=\"34\" maxLength=\"34\" id=\"d" + r +
    "\" value=\"\" onfocus=\"" + call + "stocks.cellOnFocus(this, '" + r + "', true);\" name=\"description\" tabindex=\"" + tab + "\"/></li>" +
    owner +
    "<li class=\"table-cell categoryCell\"><a href=\"#\" id=\"r" + r + "\" onclick=\"" + call + "stocks.showCategory(this);return false;\" name=\"reportingCategory\" class=\"pseudo-input\" tabindex=\"" + (tab + 4) + "\"></a></li>" +
    input("acquiredCell", "a", "stockAcquired", "acquired", tab + 6, "stocks.onDateChanged(this,'');", 10) +
    input("basisCell", "b", "stockBasis", "basis", tab + 8, "stocks.onNumericChanged(this);", 11) +
    input("soldCell", "s", "stockSold", "sold", tab + 10, "stocks.onDateChanged(this,'');", 10) +
    input("proceedsCell", "p", "stockProceeds", "proceeds", tab + 12, "stocks.onNumericChanged(this);", 11) +
    "<li class=\"table-cell addlInfoCell\"><a href=\"#\" id=\"t" + r + "\" onclick=\"" + call + "stocks.showAddlInfo(this);return false;\" name=\"type\" class=\"pseudo-input\" tabindex=\"" + (tab + 14) + "\">+</a>" +
    "<input class=\"hidden\" id=\"ehid" + r + "\" value=\"-1\"/><input class=\"hidden\" id=\"whid" + r + "\" value=\"\"/><input class=\"hidden\" id=\"mhid" + r + "\" value=\"\"/>" +
    "<input class=\"hidden\" id=\"jhid" + r + "\" value=\"\"/><input class=\"hidden\" type=\"checkbox\" id=\"ihid" + r + "\" /><input class=\"hidden\" type=\"checkbox\" id=\"lhid" + r + "\" /></li>" +
    "<li class=\"table-cell gainCell\"><div class=\"input-group\"><span class=\"input-group-addon\">$</span><input autocomplete=\"off\" class=\"stockGain form-control\" type=\"text\" size=\"11\" maxLength=\"11\" id=\"g" + r + "\" value=\"\" name=\"gain\" readOnly=\"true\"/></div></li>" +
    "<li class=\"table-cell reviewCell\"><a class=\"pseudo-input stockReview\" name=\"buttons\" id=\"v" + r + "\" href=\"#\" onclick=\"" + call + "stocks.reviewFromReviewLink('" + r + "');return false;\" tabindex=\"" + (tab + 16) + "\">Review</a></li>" +
    "<li class=\"table-cell deleteCell\"><div class=\"checkbox\"><input class=\"stockSelect\" name=\"checkbox\" type=\"checkbox\" id=\"x" + r + "\" title=\"Select row\" onclick=\"" + call + "stocks.selectStock('" + r + "');\" tabindex=\"" + (tab + 18) + "\"/><label for=\"x" + r + "\"></label>" +
    "<input type=\"hidden\" name=\"checkboxCopyId\" id=\"c" + r + "\" value=\"-1\"/><input type=\"hidden\" id=\"mod" + r + "\" value=\"0\"/></div></li></ul>";
};

// A new empty row at the end, unless the return holds its most copies.
StockImport.prototype.addEmptyRow = function () {
  var copies = parseInt(this.value("totalCopies"), 10) || 0;
  if (this.maxCopies > 0 && copies >= this.maxCopies) return;
  var row = this.nextRow++;
  var tab = this.tabIndex + 2;
  this.tabIndex = tab + 18;
  var holder = document.createElement("div");
  holder.innerHTML = this.cellHtml(row, tab);
  var table = this.el("transactionTable") || this.el("transactionTableOuterDiv");
  var codes = this.el("codeDropdown");
  if (codes && codes.parentNode === table) table.insertBefore(holder.firstChild, codes);
  else table.appendChild(holder.firstChild);
};

StockImport.prototype.setRowModified = function (row, on) {
  var mod = this.el("mod" + row);
  if (mod) mod.value = on ? "1" : "0";
};
StockImport.prototype.isRowModified = function (row) { return this.value("mod" + row) === "1"; };

StockImport.prototype.cellOnFocus = function (cell, row, save) {
  row = parseInt(row, 10);
  if (row !== this.currentRow && save) this.saveStock(true);
  this.currentRow = row;
};
StockImport.prototype.onDateChanged = function (cell, old) {
  var row = parseInt(cell.id.substring(1), 10);
  if (cell.value !== (old || "")) { this.setRowModified(row, true); this.modified = true; }
};
StockImport.prototype.onNumericChanged = function (cell, old) {
  var row = parseInt(cell.id.substring(1), 10);
  if (cell.value !== (old || "")) { this.setRowModified(row, true); this.modified = true; }
};

// The cells of a row as the program reads them, with how many count as entered.
StockImport.prototype.rowFields = function (row) {
  var r = String(row), f = {};
  var index = parseInt(this.value("ehid" + r), 10);
  var codes = this.el("codeDropdown");
  f.description = this.value("d" + r);
  f.owner = this.text("o" + r).substring(0, 1);
  f.reportingCategory = this.text("r" + r).substring(0, 1);
  f.acquired = this.value("a" + r);
  f.basis = this.value("b" + r);
  f.sold = this.value("s" + r);
  f.proceeds = this.value("p" + r);
  f.type = codes && index >= 0 && index < codes.options.length ? codes.options[index].text : "";
  f.just = this.value("jhid" + r);
  f.wash = this.value("whid" + r);
  f.marketaccrued = this.value("mhid" + r);
  f.incomeOrd = this.el("ihid" + r) && this.el("ihid" + r).checked ? "true" : "false";
  f.lCollectibles = this.el("lhid" + r) && this.el("lhid" + r).checked ? "true" : "false";
  f.eCode = String(isNaN(index) ? -1 : index);
  var count = 0;
  ["description", "reportingCategory", "acquired", "basis", "sold", "proceeds", "just", "wash", "marketaccrued"].forEach(function (k) { if (f[k] !== "") count++; });
  if (index >= 0) count++;
  if (f.incomeOrd === "true") count++;
  if (f.lCollectibles === "true") count++;
  f.count = count;
  return f;
};

// The row being edited, when it has something to save.
StockImport.prototype.pendingFields = function () {
  var row = this.currentRow;
  if (!row || !this.el("c" + row) || !this.isRowModified(row)) return null;
  var f = this.rowFields(row), copy = this.copyOf(row);
  if (copy <= 0 && f.count <= 1 && (bBusiness || this.text("o" + row) === this.mainOwner)) return null;
  f.number = String(row);
  if (copy > 0) f.modifyid = String(copy);
  else if (f.count === 0) f.count = 1;
  f.count = String(f.count);
  this.setRowModified(row, false);
  return f;
};

StockImport.prototype.saveStock = function () {
  if (this.isLocked()) return;
  var f = this.pendingFields();
  if (!f) return;
  this.post(f.modifyid ? Action.ModifyStock : Action.CreateStock, f);
};

// Posts StockForm of the frame; the program answers with the next frame page.
StockImport.prototype.post = function (step, fields) {
  var doc = this.frameDocument();
  var form = doc ? doc.getElementById("StockForm") : null;
  if (!form) return false;
  while (form.firstChild) form.removeChild(form.firstChild);
  var add = function (name, value) {
    var input = doc.createElement("input");
    input.type = "hidden"; input.name = name; input.value = value;
    form.appendChild(input);
  };
  add("step", String(step));
  for (var name in fields) if (Object.prototype.hasOwnProperty.call(fields, name)) add(name, fields[name]);
  this.setLocked(true);
  this.enableButtons();
  form.method = "POST";
  form.action = "stockFrame.htm";
  form.submit();
  return true;
};

// ----- the frame page's calls -----

StockImport.prototype.frameLoaded = function () {
  if (!this.loaded) this.loadStocks();
};

StockImport.prototype.loadStocks = function () {
  var doc = this.frameDocument();
  if (!doc || !doc.getElementById("totalCopies")) return;
  this.loaded = true;
  var number = function (id, fallback) { var e = doc.getElementById(id); return e ? (parseInt(e.value, 10) || fallback) : fallback; };
  this.maxCopies = number("maxCopies", 0);
  this.el("totalCopies").value = String(number("totalCopies", 0));
  this.tabIndex = number("tabIndex", 100);
  var source = doc.getElementById("stockDiv");
  this.el("transactionTableOuterDiv").innerHTML = source ? source.innerHTML : "";
  var numbers = this.rowNumbers();
  for (var i = 0; i < numbers.length; i++) this.nextRow = Math.max(this.nextRow, numbers[i] + 1);
  if (bBusiness) document.body.className += " bBusiness";
  this.addEmptyRow();
  this.unlockStockAssistant();
};

StockImport.prototype.updateTotals = function (basis, proceeds, adjustments, gain, text) {
  this.el("totalBasisAmount").value = basis;
  this.el("totalProceedsAmount").value = proceeds;
  this.el("totalGainLossAmount").value = gain;
  this.el("totalText").value = text;
  var copies = parseInt(text, 10);
  if (!isNaN(copies)) this.el("totalCopies").value = String(copies);
};
StockImport.prototype.updateGain = function (copy, gain) {
  var row = this.rowOfCopy(copy);
  if (row) this.el("g" + row).value = gain;
};
StockImport.prototype.updateStlt = function (copy, term) {
  var row = this.rowOfCopy(copy);
  if (row) this.el(String(row)).setAttribute("data-term", term);
};
StockImport.prototype.updateReportCat = function (copy, category) {
  var row = this.rowOfCopy(copy);
  if (row) this.el("r" + row).textContent = category;
};
StockImport.prototype.updateAddlInfoGraphic = function (copy, on) {
  var row = this.rowOfCopy(copy), img = row ? this.el("AdditionalInfo" + row) : null;
  if (img) img.src = img.src.replace(on === "1" ? "IDP_add-default" : "IDP_pencil-default", on === "1" ? "IDP_pencil-default" : "IDP_add-default");
};
StockImport.prototype.unlockStockAssistant = function () {
  var doc = this.frameDocument();
  if (doc) {
    ["stockDiv", "totalDiv"].forEach(function (id) { var e = doc.getElementById(id); if (e && e.parentNode) e.parentNode.removeChild(e); });
  }
  this.setLocked(false);
  var numbers = this.rowNumbers();
  if (numbers.length === 0 || this.copyOf(numbers[numbers.length - 1]) > 0) this.addEmptyRow();
  this.enableButtons();
};

// ----- selection and the actions on it -----

StockImport.prototype.selectedCopies = function () {
  var numbers = this.rowNumbers(), copies = [];
  for (var i = 0; i < numbers.length; i++) {
    var box = this.el("x" + numbers[i]);
    if (box && box.checked && this.copyOf(numbers[i]) > 0) copies.push(this.copyOf(numbers[i]));
  }
  return copies;
};
StockImport.prototype.allCopies = function () {
  var numbers = this.rowNumbers(), copies = [];
  for (var i = 0; i < numbers.length; i++) if (this.copyOf(numbers[i]) > 0) copies.push(this.copyOf(numbers[i]));
  return copies;
};
StockImport.prototype.selectStock = function () { this.enableButtons(); };
StockImport.prototype.selectAll = function (on) {
  var numbers = this.rowNumbers();
  for (var i = 0; i < numbers.length; i++) {
    var box = this.el("x" + numbers[i]);
    if (box && this.copyOf(numbers[i]) > 0) box.checked = on;
  }
  this.enableButtons();
};
StockImport.prototype.enableButtons = function () {
  var none = this.selectedCopies().length === 0 || this.isLocked();
  ["changeOwnerButton", "changeCategoryButton", "deleteButton"].forEach(function (id) { var b = document.getElementById(id); if (b) b.disabled = none; });
};

// The pending row goes with every action that leaves it.
StockImport.prototype.withPending = function (fields) {
  var pending = this.pendingFields();
  if (pending) for (var k in pending) if (!(k in fields)) fields[k] = pending[k];
  return fields;
};

StockImport.prototype.ask = function (what, value, selected, all) {
  if (selected.length === 0) { alert(StockTexts.selectFirst); return null; }
  var everything = selected.length === all.length && all.length > 1;
  var text = everything ? StockTexts.changeAll(what, value) : selected.length === 1 ? StockTexts.changeOne(what, value) : StockTexts.changeSelected(what, value);
  return confirm(text) ? (everything ? "all" : "selected") : null;
};

StockImport.prototype.deleteSelected = function () {
  if (this.isLocked()) return;
  var selected = this.selectedCopies(), all = this.allCopies();
  if (selected.length === 0) { alert(StockTexts.selectFirst); return; }
  var everything = selected.length === all.length && all.length > 1;
  var text = everything ? StockTexts.deleteAll : selected.length === 1 ? StockTexts.deleteOne : StockTexts.deleteSelected;
  if (!confirm(text)) return;
  var fields = {};
  if (everything) fields.deleteAll = "1";
  else {
    fields.deleteTotal = String(selected.length);
    for (var i = 0; i < selected.length; i++) fields["delete" + i] = String(selected[i]);
  }
  for (var j = 0; j < selected.length; j++) {
    var row = this.rowOfCopy(selected[j]), ul = row ? this.el(String(row)) : null;
    if (ul) ul.parentNode.removeChild(ul);
  }
  if (this.currentRow && !this.el("c" + this.currentRow)) this.currentRow = 0;
  this.modified = true;
  this.post(Action.DeleteStock, this.withPending(fields));
};

StockImport.prototype.changeOwner = function (owner) {
  var selected = this.selectedCopies(), all = this.allCopies();
  var how = this.ask("owner", owner, selected, all);
  if (!how) return;
  var fields = {mainOwner: owner};
  if (how === "selected") {
    fields.OwnerTotal = String(selected.length);
    for (var i = 0; i < selected.length; i++) fields["owner" + i] = String(selected[i]);
  } else this.mainOwner = owner;
  var changed = how === "all" ? all : selected;
  for (var j = 0; j < changed.length; j++) { var row = this.rowOfCopy(changed[j]); if (row && this.el("o" + row)) this.el("o" + row).textContent = owner; }
  this.modified = true;
  this.post(how === "all" ? Action.UpdateAllOwners : Action.UpdateSelectedOwners, this.withPending(fields));
};

StockImport.prototype.changeCategory = function (category) {
  var selected = this.selectedCopies(), all = this.allCopies();
  var how = this.ask("category", category, selected, all);
  if (!how) return;
  var fields = {reportingCategory: category};
  if (how === "selected") {
    fields.CategoryTotal = String(selected.length);
    for (var i = 0; i < selected.length; i++) fields["category" + i] = String(selected[i]);
  }
  var changed = how === "all" ? all : selected;
  for (var j = 0; j < changed.length; j++) { var row = this.rowOfCopy(changed[j]); if (row) this.el("r" + row).textContent = category; }
  this.modified = true;
  this.post(how === "all" ? Action.UpdateAllCategories : Action.UpdateSelectedCategories, this.withPending(fields));
};

// ----- the small choice menus -----

StockImport.prototype.showChoices = function (anchor, choices, chosen) {
  var popup = this.el("choicePopup"), self = this;
  popup.innerHTML = "";
  choices.forEach(function (choice) {
    var b = document.createElement("button");
    b.type = "button"; b.id = "choice" + choice; b.textContent = choice;
    b.onclick = function () { popup.style.display = "none"; chosen.call(self, choice); };
    popup.appendChild(b);
  });
  var r = anchor.getBoundingClientRect();
  popup.style.left = (r.left + window.scrollX) + "px";
  popup.style.top = (r.bottom + window.scrollY) + "px";
  popup.style.display = "block";
};
StockImport.prototype.owners = function () { return ["Taxpayer", "Spouse", "Joint"]; };
StockImport.prototype.categories = function () { return ["A", "B", "C", "D", "E", "F"]; };
StockImport.prototype.showOwnerChoices = function (button) {
  if (!this.isLocked()) this.showChoices(button, this.owners(), this.changeOwner);
};
StockImport.prototype.showCategoryChoices = function (button) {
  if (!this.isLocked()) this.showChoices(button, this.categories(), this.changeCategory);
};
StockImport.prototype.showOwner = function (link) {
  if (this.isLocked() || bBusiness) return;
  var row = parseInt(link.id.substring(1), 10);
  this.showChoices(link, this.owners(), function (owner) {
    link.textContent = owner; this.currentRow = row; this.setRowModified(row, true); this.modified = true; this.saveStock(true);
  });
};
StockImport.prototype.showCategory = function (link) {
  if (this.isLocked()) return;
  var row = parseInt(link.id.substring(1), 10);
  this.showChoices(link, this.categories(), function (category) {
    link.textContent = category; this.currentRow = row; this.setRowModified(row, true); this.modified = true; this.saveStock(true);
  });
};

StockImport.prototype.showAddlInfo = function (link) {
  if (this.isLocked()) return;
  var row = parseInt(link.id.substring(1), 10), r = String(row), popup = this.el("addlInfoPopup");
  var select = this.el("addlCode"), codes = this.el("codeDropdown");
  select.innerHTML = "<option value=\"-1\"></option>";
  if (codes) for (var i = 0; i < codes.options.length; i++) {
    var o = document.createElement("option"); o.value = String(i); o.textContent = codes.options[i].text; select.appendChild(o);
  }
  select.value = this.value("ehid" + r) || "-1";
  this.el("addlAdjustment").value = this.value("jhid" + r);
  this.el("addlWash").value = this.value("whid" + r);
  this.el("addlMarket").value = this.value("mhid" + r);
  this.el("addlOrdinary").checked = !!(this.el("ihid" + r) && this.el("ihid" + r).checked);
  this.el("addlCollectibles").checked = !!(this.el("lhid" + r) && this.el("lhid" + r).checked);
  this.addlRow = row;
  var rect = link.getBoundingClientRect();
  popup.style.left = Math.max(0, rect.left + window.scrollX - 200) + "px";
  popup.style.top = (rect.bottom + window.scrollY) + "px";
  popup.style.display = "block";
};
StockImport.prototype.closeAddlInfo = function (keep) {
  this.el("addlInfoPopup").style.display = "none";
  var r = String(this.addlRow);
  if (!keep || !this.addlRow) return;
  var set = function (id, value) { var e = document.getElementById(id); if (e) e.value = value; };
  set("ehid" + r, this.el("addlCode").value);
  set("jhid" + r, this.el("addlAdjustment").value);
  set("whid" + r, this.el("addlWash").value);
  set("mhid" + r, this.el("addlMarket").value);
  if (this.el("ihid" + r)) this.el("ihid" + r).checked = this.el("addlOrdinary").checked;
  if (this.el("lhid" + r)) this.el("lhid" + r).checked = this.el("addlCollectibles").checked;
  this.currentRow = this.addlRow;
  this.setRowModified(this.addlRow, true);
  this.modified = true;
  this.saveStock(true);
};

// ----- review, close, help, print -----

StockImport.prototype.reviewFromReviewLink = function (row) {
  if (this.isLocked()) return;
  row = parseInt(row, 10);
  var fields = {}, copy = this.copyOf(row);
  if (copy > 0) fields.reviewid = String(copy);
  else if (row === this.currentRow) fields.review = "1";
  this.post(Action.ReviewStock, this.withPending(fields));
};
StockImport.prototype.close = function () {
  if (this.isLocked()) return;
  var pending = this.pendingFields();
  if (this.modified || pending) this.post(Action.CloseStocks, pending || {});
  else this.post("close_SA", {});
};
StockImport.prototype.help = function () {
  if (!this.isLocked()) this.post("HelpSA", {});
};
StockImport.prototype.printSummary = function () {
  var esc = function (s) { return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;"); };
  var numbers = this.rowNumbers(), body = "";
  for (var i = 0; i < numbers.length; i++) {
    var r = numbers[i];
    if (this.copyOf(r) <= 0) continue;
    body += "<tr><td>" + [this.value("d" + r), bBusiness ? "" : this.text("o" + r), this.text("r" + r), this.value("a" + r), this.value("b" + r),
      this.value("s" + r), this.value("p" + r), this.value("g" + r)].map(esc).join("</td><td>") + "</td></tr>";
  }
  var page = "<html><head><title>Stock Assistant</title></head><body><h2>Stock Assistant</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">" +
    "<tr><th>Description</th><th>Owner</th><th>Reporting Category</th><th>Date Acquired</th><th>Cost or Basis</th><th>Date Sold</th><th>Sales Proceeds</th><th>Gain/Loss</th></tr>" +
    body + "<tr><td colspan=\"4\"><b>" + esc(this.value("totalText")) + "</b></td><td>" + esc(this.value("totalBasisAmount")) + "</td><td></td><td>" +
    esc(this.value("totalProceedsAmount")) + "</td><td>" + esc(this.value("totalGainLossAmount")) + "</td></tr></table></body></html>";
  if (window.external && window.external.CTB_PrintHTML) window.external.CTB_PrintHTML("Stock Assistant", page);
};

// The calculator's key filters the rows' cells name.
function calcDateFilter(cell, event, noWords) { return true; }
function calcCurrencyFilter(cell, event) { return true; }

var stocks = new StockImport();
