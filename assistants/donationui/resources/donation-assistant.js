// The donation assistant's page: donation events, their items valued from
// the catalogue (donation-catalog.js) or by the user, the imported cash
// gifts, printing, and the posts of the whole event list through the hidden
// data frame, which the program stores as the return's worksheets.
// Every text the user or the return gave is put into the page as text
// (textContent, value), never as markup.

var DA_MAX_EVENTS = 45;
var DA_TITLE = "Dudivozi Rodizozid";
var DA_MSG = {
  maxEvents: "You have reached the maximum number of donations which is 45",
  noCharity: "Donations are easier to track with a Charity name.\nAre you sure you want to continue without a Charity name?",
  deleteEvent: "Are you sure you want to delete this charity?\nThis will also delete the worksheet for this event!",
  deleteItem: "Are you sure you want to delete this item?",
  otherNotSaved: "One of your items (of \"Other\" Condition) will not be saved because you did not specify a valid value or quantity.",
  customInvalid: "At least one of your custom defined items in invalid.  Please specify a valid description, value, and quantity.",
  fromForm: "The value displayed is the value you entered directly in Form 8283.",
  alterQna: "Using Dudivozi Rodizozid will alter your noncash contribution Q&A entries.\n\nAre you sure you want to continue?",
  suspect: "There was an unexpected problem opening the Dudivozi Rodizozid.\nPreviously entered information is unavailable and you will need to re-enter your donations.",
  noPrint: "No donated items to print!",
  nothingToPrint: "Nothing to print.",
  badDate: "Please enter the date you gave as mm/dd/yyyy within the tax year."
};

// Launched by the page's import link; the dialog turns the link into the
// import itself, so here it only keeps the link from going anywhere.
function launchImport() { return false; }

// ----- money -----

function daCents(text) {
  var t = String(text === undefined || text === null ? "" : text).replace(/[$,\s]/g, "");
  if (!/^-?\d*(\.\d*)?$/.test(t) || t === "" || t === "-" || t === ".") return NaN;
  var negative = t.charAt(0) === "-";
  if (negative) t = t.substring(1);
  var parts = t.split(".");
  var cents = parseInt(parts[0] || "0", 10) * 100 + parseInt(((parts[1] || "") + "00").substring(0, 2), 10);
  return negative ? -cents : cents;
}
function daMoney(cents) {
  var negative = cents < 0, c = Math.abs(Math.round(cents));
  var dollars = String(Math.floor(c / 100)).replace(/\B(?=(\d{3})+(?!\d))/g, ",");
  var rest = c % 100;
  return (negative ? "-$" : "$") + dollars + "." + (rest < 10 ? "0" : "") + rest;
}
function daPlain(cents) {
  var c = Math.abs(Math.round(cents)), rest = c % 100;
  return (cents < 0 ? "-" : "") + Math.floor(c / 100) + "." + (rest < 10 ? "0" : "") + rest;
}
function daInt(text, fallback) {
  var n = parseInt(text, 10);
  return isNaN(n) ? fallback : n;
}
// Whole dollars, halves away from zero, in cents.
function daRounded(cents) { return (cents < 0 ? -1 : 1) * Math.floor((Math.abs(cents) + 50) / 100) * 100; }

// ----- the catalogue -----

function daLevelList(level, path) {
  var list = level === 1 ? daLevel1 : window["daLevel" + level];
  for (var i = 0; i < level - 1; i++) {
    if (!list) return [];
    list = list[path[i]];
  }
  return list || [];
}
// The levels a path names: an index beyond its level's list ends it.
function daDepth(path) {
  var depth = 0;
  for (var level = 1; level <= 6; level++) {
    var list = daLevelList(level, path);
    if (!(path[level - 1] >= 0 && path[level - 1] < list.length)) break;
    depth = level;
  }
  return depth;
}
function daIsLeaf(path, depth) { return depth < 6 ? daLevelList(depth + 1, path).length === 0 : true; }
// Unit value in cents for condition 0 (good) or 1 (better); NaN when the
// path no longer names a valued item.
function daUnitValue(path, condition) {
  var v = daValues;
  for (var level = 0; level < 6; level++) {
    if (!v || path[level] < 0) return NaN;
    v = v[path[level]];
    if (v && typeof v[0] === "string") return daCents(v[condition]);
  }
  return NaN;
}
function daPathNames(path, depth) {
  var names = [];
  for (var level = 1; level <= depth; level++) names.push(daLevelList(level, path)[path[level - 1]]);
  return names;
}
function daPathText(path, depth) {
  var names = daPathNames(path, depth);
  return names[0] + (names.length > 1 ? ": " + names.slice(1).join(" - ") : "");
}
function daFullPath(prefix) {
  var path = prefix.slice(0);
  while (path.length < 6) path.push(0);
  return path;
}
// Every leaf under a node, in catalogue order.
function daLeavesUnder(prefix) {
  var out = [];
  var walk = function (p) {
    var full = daFullPath(p), depth = p.length;
    if (daIsLeaf(full, depth)) { out.push(full.slice(0)); return; }
    var children = daLevelList(depth + 1, full);
    for (var i = 0; i < children.length; i++) walk(p.concat([i]));
  };
  walk(prefix);
  return out;
}

// ----- the model -----

function DaEvent() {
  this.doneeName = ""; this.doneeAddress = ""; this.doneeCity = "";
  this.doneeState = 0; this.doneeForeignCountry = 0; this.doneeZip = "";
  this.description = ""; this.dateGave = ""; this.dateAcquired = ""; this.howAcquired = "";
  this.donorsCost = 0; this.fairMarketValue = 0; this.determinationMethod = "";
  this.copyId = 0; this.items = []; this.keepsFormValue = false;
}
DaEvent.prototype.isBlank = function () {
  return !this.doneeName && !this.doneeAddress && !this.doneeCity && !this.doneeZip && !this.description &&
    !this.dateGave && !this.dateAcquired && !this.howAcquired && !this.determinationMethod &&
    this.doneeState === 0 && this.doneeForeignCountry === 0 && this.donorsCost === 0 &&
    this.fairMarketValue === 0 && this.items.length === 0 && this.copyId === 0;
};
DaEvent.prototype.itemTotal = function () {
  var total = 0;
  for (var i = 0; i < this.items.length; i++) total += daItemValue(this.items[i]) * this.items[i].qty;
  return total;
};
DaEvent.prototype.pieces = function () {
  var n = 0;
  for (var i = 0; i < this.items.length; i++) n += this.items[i].qty;
  return n;
};

// type 0 good, 1 better, 2 other (own value); custom items have their own value.
function DaItem(path, type, qty, value) {
  this.path = path; this.type = type; this.qty = qty; this.value = value || 0;
  this.desc = ""; this.custom = false; this.imported = false;
}
function daItemValue(item) {
  if (item.custom || item.type === 2) return item.value;
  return daUnitValue(item.path, item.type);
}
function daItemText(item) {
  if (item.custom) return item.desc;
  return daPathText(item.path, daDepth(item.path));
}

// ----- the page object -----

var donationAssistant = {
  initialized: false,
  events: [],
  cash: [],
  current: null,
  state: "",
  previous: "",
  detailsNode: null,
  askedCharity: false,
  confidence: 1,
  checkedSuspect: false,
  customRows: 0,

  el: function (id) { return document.getElementById(id); },
  frameDoc: function () {
    var frame = this.el("dataFrame");
    return frame && frame.contentWindow ? frame.contentWindow.document : null;
  },

  initialize: function (field, taxYear, desktop) {
    var self = this;
    this.initialized = true;
    this.taxYear = parseInt(taxYear, 10) || 2016;
    setTimeout(function () { self.start(); }, 500);
  },

  start: function () {
    var doc = this.frameDoc();
    var value = function (id) { var e = doc ? doc.getElementById(id) : null; return e ? e.value : ""; };
    this.fillList("doneeState", value, "stateCount", "stateTxt", "stateVal");
    this.fillList("doneeForeignCountry", value, "foreignCount", "foreignTxt", "foreignVal");
    var count = Math.min(parseInt(value("eventCount"), 10) || 0, DA_MAX_EVENTS);
    var anyImported = false;
    for (var e = 0; e < count; e++) {
      var ev = new DaEvent(), s = "_" + e;
      ev.doneeName = value("doneeName" + s); ev.doneeAddress = value("doneeAddress" + s);
      ev.doneeCity = value("doneeCity" + s); ev.doneeZip = value("doneeZip" + s);
      ev.doneeState = Math.max(daInt(value("doneeState" + s), -1), -1) + 1;
      ev.doneeForeignCountry = Math.max(daInt(value("doneeForeignCountry" + s), -1), -1) + 1;
      ev.description = value("description" + s); ev.dateGave = value("dateGave" + s);
      ev.dateAcquired = value("dateAcquired" + s); ev.howAcquired = value("howAcquired" + s);
      ev.donorsCost = daCents(value("donorsCost" + s)) || 0;
      ev.fairMarketValue = daCents(value("fairMarketValue" + s)) || 0;
      ev.determinationMethod = value("determinationMethod" + s);
      ev.copyId = parseInt(value("copyId" + s), 10) || 0;
      var items = Math.min(parseInt(value("itemCount" + s), 10) || 0, 1000);
      for (var i = 0; i < items; i++) {
        var t = s + "_" + i, path = [];
        for (var c = 1; c <= 6; c++) path.push(daInt(value("c" + c + "Id" + t), 0));
        var imported = value("imported" + t) === "1";
        var itemId = parseInt(value("itemId" + t), 10) || -1;
        if (itemId > 0) path = this.importedPath(itemId, path);
        var good = parseInt(value("goodQty" + t), 10) || 0, better = parseInt(value("betterQty" + t), 10) || 0;
        var other = parseInt(value("otherQty" + t), 10) || 0, otherValue = daCents(value("otherValue" + t)) || 0;
        var desc = value("otherDesc" + t);
        var made = [];
        if (desc) {
          var custom = new DaItem(path, 2, other, otherValue);
          custom.custom = true; custom.desc = desc;
          made.push(custom);
        } else {
          if (good > 0) made.push(new DaItem(path, 0, good));
          if (better > 0) made.push(new DaItem(path, 1, better));
          if (other > 0) made.push(new DaItem(path, 2, other, otherValue));
        }
        for (var m = 0; m < made.length; m++) { made[m].imported = imported; ev.items.push(made[m]); }
        anyImported = anyImported || imported;
      }
      // A value typed on the form stays until the user accepts the items' total.
      ev.keepsFormValue = daRounded(ev.fairMarketValue) !== daRounded(ev.itemTotal());
      this.events.push(ev);
    }
    var cash = parseInt(value("cashCount"), 10) || 0;
    for (var k = 0; k < cash; k++) {
      var row = { date: value("cashDate_" + k), desc: value("cashDesc_" + k), amount: value("cashAmt_" + k),
                  imported: value("cashImported_" + k) === "1" };
      anyImported = anyImported || row.imported;
      this.cash.push(row);
    }
    this.confidence = parseInt(value("confidenceIndicator"), 10);
    if (anyImported) {
      this.el("importAd").style.display = "none";
      var expires = new Date(Date.now() + 60 * 26 * 3600 * 1000);
      document.cookie = "hideDAImportAlert=1; expires=" + expires.toUTCString();
    }
    this.buildTree();
    this.show("Initial");
    this.el("daState").setAttribute("data-ready", "1");
  },

  importedPath: function (itemId, path) {
    for (var i = 0; i < daImportIds.length; i++) {
      if (daImportIds[i][0] !== itemId) continue;
      var p = daImportIds[i].slice(1);
      for (var c = 2; c < 6; c++) if (p[c] === -1) p[c] = 0;
      return p;
    }
    return path;
  },

  fillList: function (id, value, countId, textId, valueId) {
    var select = this.el(id);
    while (select.firstChild) select.removeChild(select.firstChild);
    var none = document.createElement("option");
    none.value = "-1"; none.textContent = "None Selected";
    select.appendChild(none);
    var count = parseInt(value(countId), 10) || 0;
    for (var i = 0; i < count; i++) {
      var option = document.createElement("option");
      option.value = value(valueId + i);
      option.textContent = value(textId + i);
      select.appendChild(option);
    }
  },

  // ----- states -----

  redirect: function (state) {
    if (state === "Initial" && this.events.length > 0) return "Events";
    if (state === "Events" && this.events.length === 0) return "Initial";
    if (state === "EventItems" && (!this.current || this.current.items.length === 0)) return "EventDetails";
    if (state === "EventDetails" && this.current && this.current.items.length > 0) return "EventItems";
    return state;
  },

  changeState: function (state) {
    if ((this.state === "EventDetails" || this.state === "EventItems") && !this.askedCharity &&
        !this.el("doneeName").value) {
      this.askedCharity = true;
      if (!window.confirm(DA_MSG.noCharity)) return false;
    }
    if (!this.saveScreen()) return false;
    this.previous = this.state;
    this.show(state);
    this.submitForm(false);
    return true;
  },

  backToEvent: function () {
    this.changeState(this.current && this.current.items.length > 0 ? "EventItems" : "EventDetails");
  },

  show: function (state) {
    state = this.redirect(state);
    if ((state === "Events" || state === "Initial") && this.current && this.events.indexOf(this.current) < 0)
      this.current = null;
    this.state = state;
    this.el("daState").value = state;
    var screens = document.querySelectorAll(".daScreen");
    for (var i = 0; i < screens.length; i++)
      screens[i].className = screens[i].id === "screen" + state ? "daScreen active" : "daScreen";
    var fields = this.el("charityFields");
    var slot = document.querySelector("#screen" + state + " .charitySlot");
    (slot || this.el("fieldHolder")).appendChild(fields);
    var render = this["render" + state];
    if (render) render.call(this);
  },

  // ----- saving a screen -----

  saveScreen: function () {
    var ev = this.current;
    switch (this.state) {
    case "EventDetails":
    case "EventItems":
      if (!ev) return true;
      var date = this.el("dateGave").value;
      if (date && !this.validDate(date, true)) { window.alert(DA_MSG.badDate); return false; }
      ev.doneeName = this.el("doneeName").value.substring(0, 35);
      ev.doneeAddress = this.el("doneeAddress").value.substring(0, 35);
      ev.doneeCity = this.el("doneeCity").value.substring(0, 22);
      ev.doneeState = this.el("doneeState").selectedIndex;
      ev.doneeForeignCountry = this.el("doneeForeignCountry").selectedIndex;
      ev.doneeZip = this.el("doneeZip").value.substring(0, 10);
      ev.dateGave = date;
      break;
    case "DonatedItemDetails":
      if (!this.saveLeaves()) return false;
      break;
    case "CustomItems":
      if (!this.saveCustom()) return false;
      break;
    case "SummaryInfo":
      ev.description = this.el("description").value.substring(0, 50);
      ev.determinationMethod = this.el("determinationMethod").value.substring(0, 20);
      ev.dateAcquired = this.el("dateAcquired").value.substring(0, 10);
      ev.howAcquired = this.el("howAcquired").value.substring(0, 25);
      var cost = daCents(this.el("donorsCost").value);
      ev.donorsCost = isNaN(cost) || cost < 0 || cost > 100000000 ? 0 : cost;
      break;
    default:
      return true;
    }
    if (ev && this.events.indexOf(ev) < 0 && !ev.isBlank()) this.events.push(ev);
    if (ev && !ev.keepsFormValue) ev.fairMarketValue = ev.itemTotal();
    return true;
  },

  validDate: function (text, inTaxYear) {
    var m = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/.exec(text);
    if (!m) return false;
    var month = +m[1], day = +m[2], year = +m[3];
    var d = new Date(year, month - 1, day);
    if (d.getFullYear() !== year || d.getMonth() !== month - 1 || d.getDate() !== day) return false;
    return inTaxYear ? year === this.taxYear : year <= this.taxYear;
  },

  quantity: function (id) {
    var e = this.el(id);
    var n = e ? parseInt(e.value, 10) : 0;
    return isNaN(n) || n < 0 ? 0 : Math.min(n, 99999);
  },

  setItem: function (path, type, qty, value) {
    var items = this.current.items;
    for (var i = 0; i < items.length; i++) {
      var it = items[i];
      if (it.custom || it.type !== type || it.path.join(",") !== path.join(",")) continue;
      if (qty > 0) { it.qty = qty; it.value = value || 0; } else items.splice(i, 1);
      return;
    }
    if (qty > 0) items.push(new DaItem(path.slice(0), type, qty, value));
  },

  saveLeaves: function () {
    var leaves = this.detailsLeaves || [], warned = false;
    for (var k = 0; k < leaves.length; k++) {
      this.setItem(leaves[k], 0, this.quantity("goodQty" + k));
      this.setItem(leaves[k], 1, this.quantity("betterQty" + k));
      var qtyText = this.el("otherQty" + k).value, valueText = this.el("otherValue" + k).value;
      var qty = this.quantity("otherQty" + k), value = daCents(valueText);
      if (qtyText === "" && valueText === "") { this.setItem(leaves[k], 2, 0); continue; }
      if (!(qty > 0) || isNaN(value) || value <= 0 || value > 100000000) {
        if (!warned) window.alert(DA_MSG.otherNotSaved);
        warned = true;
        continue;
      }
      this.setItem(leaves[k], 2, qty, value);
    }
    return true;
  },

  saveCustom: function () {
    var rows = [];
    for (var k = 0; k < this.customRows; k++) {
      var desc = this.el("customDesc" + k).value, valueText = this.el("customValue" + k).value;
      var qtyText = this.el("customQty" + k).value;
      var value = daCents(valueText), qty = parseInt(qtyText, 10);
      var empty = !desc && !valueText && !qtyText;
      if (empty && k === this.customRows - 1) continue;
      if (empty) continue;
      if (!desc || isNaN(value) || value <= 0 || value > 100000000 || isNaN(qty) || qty <= 0 || qty > 99999) {
        window.alert(DA_MSG.customInvalid);
        return false;
      }
      rows.push({ desc: desc.substring(0, 127), value: value, qty: qty });
    }
    var kept = [], imported = [];
    for (var i = 0; i < this.current.items.length; i++) {
      var it = this.current.items[i];
      if (it.custom) imported.push(it.imported); else kept.push(it);
    }
    for (var r = 0; r < rows.length; r++) {
      var item = new DaItem([daLevel1.length - 1, 0, -1, -1, -1, -1], 2, rows[r].qty, rows[r].value);
      item.custom = true; item.desc = rows[r].desc; item.imported = !!imported[r];
      kept.push(item);
    }
    this.current.items = kept;
    return true;
  },

  // ----- the screens -----

  addEvent: function () {
    if (this.events.length >= DA_MAX_EVENTS) { window.alert(DA_MSG.maxEvents); return; }
    if (!this.saveScreen()) return;
    this.current = new DaEvent();
    this.askedCharity = this.askedCharity || false;
    this.fillCharityFields();
    this.previous = this.state;
    this.show("EventDetails");
  },

  reviewEvent: function (index) {
    var ev = this.events[index];
    if (ev.keepsFormValue) {
      if (!window.confirm(DA_MSG.alterQna)) return;
      ev.keepsFormValue = false;
      ev.fairMarketValue = ev.itemTotal();
    }
    this.current = ev;
    this.fillCharityFields();
    this.changeState("EventItems");
  },

  deleteEvent: function (index) {
    if (!window.confirm(DA_MSG.deleteEvent)) return;
    this.events.splice(index, 1);
    this.current = null;
    this.show("Events");
    this.submitForm(false);
  },

  deleteItem: function (index) {
    if (!window.confirm(DA_MSG.deleteItem)) return;
    this.current.items.splice(index, 1);
    if (!this.current.keepsFormValue) this.current.fairMarketValue = this.current.itemTotal();
    this.show("EventItems");
    this.submitForm(false);
  },

  fillCharityFields: function () {
    var ev = this.current;
    this.el("doneeName").value = ev.doneeName; this.el("doneeAddress").value = ev.doneeAddress;
    this.el("doneeCity").value = ev.doneeCity; this.el("doneeZip").value = ev.doneeZip;
    this.el("doneeState").selectedIndex = ev.doneeState; this.el("doneeForeignCountry").selectedIndex = ev.doneeForeignCountry;
    this.el("dateGave").value = ev.dateGave;
  },

  // The address of the first other event given to the same charity.
  charityNameLeft: function () {
    var name = this.el("doneeName").value.toLowerCase();
    if (!name || this.el("doneeAddress").value || this.el("doneeCity").value || this.el("doneeZip").value) return;
    for (var i = 0; i < this.events.length; i++) {
      var ev = this.events[i];
      if (ev === this.current || ev.doneeName.toLowerCase() !== name) continue;
      this.el("doneeAddress").value = ev.doneeAddress; this.el("doneeCity").value = ev.doneeCity;
      this.el("doneeZip").value = ev.doneeZip; this.el("doneeState").selectedIndex = ev.doneeState;
      this.el("doneeForeignCountry").selectedIndex = ev.doneeForeignCountry;
      return;
    }
  },

  cell: function (row, text, className) {
    var td = document.createElement("td");
    if (className) td.className = className;
    if (text !== undefined) td.textContent = text;
    row.appendChild(td);
    return td;
  },
  link: function (cell, id, text, action) {
    var a = document.createElement("a");
    a.href = "#"; a.id = id; a.textContent = text;
    a.onclick = function () { action(); return false; };
    cell.appendChild(a);
    return a;
  },

  renderEvents: function () {
    var self = this, list = this.el("eventList"), total = 0;
    while (list.firstChild) list.removeChild(list.firstChild);
    for (var i = 0; i < this.events.length; i++) {
      (function (index) {
        var ev = self.events[index], row = document.createElement("tr");
        self.link(self.cell(row), "event" + index, ev.doneeName || "Unnamed Charity", function () { self.reviewEvent(index); });
        self.cell(row, ev.dateGave ? ev.dateGave.replace(/\/\d{4}$/, "") : "");
        self.cell(row, String(ev.pieces()));
        var value = self.cell(row, daMoney(ev.fairMarketValue), "amount");
        value.id = "eventValue" + index;
        if (ev.keepsFormValue) {
          var note = document.createElement("span");
          note.className = "fmvNote"; note.textContent = " (Amount from Form 8283)";
          note.onclick = function () { window.alert(DA_MSG.fromForm); };
          value.appendChild(note);
        }
        self.link(self.cell(row), "reviewEvent" + index, "Review", function () { self.reviewEvent(index); });
        self.link(self.cell(row), "deleteEvent" + index, "Delete", function () { self.deleteEvent(index); });
        total += ev.fairMarketValue;
        list.appendChild(row);
      })(i);
    }
    this.el("eventsTotal").textContent = daMoney(total);
  },

  renderEventItems: function () {
    var self = this, list = this.el("itemList"), ev = this.current;
    while (list.firstChild) list.removeChild(list.firstChild);
    var conditions = ["Good", "Better", "Other"];
    for (var i = 0; i < ev.items.length; i++) {
      (function (index) {
        var item = ev.items[index], row = document.createElement("tr"), unit = daItemValue(item);
        self.cell(row, daItemText(item));
        self.cell(row, item.custom ? "Own value" : conditions[item.type]);
        self.cell(row, String(item.qty));
        self.cell(row, daMoney(unit), "amount");
        self.cell(row, daMoney(unit * item.qty), "amount");
        self.link(self.cell(row), "deleteItem" + index, "Delete", function () { self.deleteItem(index); });
        list.appendChild(row);
      })(i);
    }
    this.el("itemsTotal").textContent = daMoney(ev.itemTotal());
  },

  renderCashEvents: function () {
    var list = this.el("cashList");
    while (list.firstChild) list.removeChild(list.firstChild);
    for (var i = 0; i < this.cash.length; i++) {
      var row = document.createElement("tr");
      this.cell(row, this.cash[i].date);
      this.cell(row, this.cash[i].desc);
      this.cell(row, "$" + this.cash[i].amount, "amount");
      list.appendChild(row);
    }
    this.el("noCash").className = this.cash.length ? "hidden" : "";
  },

  renderInitial: function () {},

  buildTree: function () {
    var tree = this.el("catalogTree");
    while (tree.firstChild) tree.removeChild(tree.firstChild);
    // The last top category is the user's own items.
    for (var i = 0; i < daLevel1.length - 1; i++) tree.appendChild(this.treeNode([i]));
  },

  treeNode: function (prefix) {
    var self = this, li = document.createElement("li"), full = daFullPath(prefix), depth = prefix.length;
    var a = document.createElement("a");
    a.id = "cat" + prefix.join("_");
    a.textContent = daLevelList(depth, full)[prefix[depth - 1]];
    li.appendChild(a);
    a.onclick = function () {
      if (depth >= 2) { self.openDetails(prefix); return false; }
      var sub = li.querySelector("ul");
      if (sub) { li.removeChild(sub); return false; }
      sub = document.createElement("ul");
      var children = daLevelList(depth + 1, full);
      for (var k = 0; k < children.length; k++) sub.appendChild(self.treeNode(prefix.concat([k])));
      li.appendChild(sub);
      return false;
    };
    return li;
  },

  openDetails: function (prefix) {
    this.detailsNode = prefix.slice(0);
    this.changeState("DonatedItemDetails");
  },

  renderDonatedItemDetails: function () {
    var list = this.el("leafList"), prefix = this.detailsNode;
    while (list.firstChild) list.removeChild(list.firstChild);
    this.el("detailsHeading").textContent = daPathText(daFullPath(prefix), prefix.length);
    this.detailsLeaves = daLeavesUnder(prefix);
    var input = function (cell, id, value, className) {
      var e = document.createElement("input");
      e.type = "text"; e.id = id; e.value = value; e.maxLength = className === "money" ? 11 : 5;
      e.className = className;
      cell.appendChild(e);
    };
    for (var k = 0; k < this.detailsLeaves.length; k++) {
      var leaf = this.detailsLeaves[k], depth = daDepth(leaf), row = document.createElement("tr");
      var names = daPathNames(leaf, depth);
      this.cell(row, names.slice(prefix.length - 1).join(" - "));
      var qty = { 0: "", 1: "", 2: "" }, other = "";
      for (var i = 0; i < this.current.items.length; i++) {
        var it = this.current.items[i];
        if (it.custom || it.path.join(",") !== leaf.join(",")) continue;
        qty[it.type] = String(it.qty);
        if (it.type === 2) other = daPlain(it.value);
      }
      this.cell(row, daMoney(daUnitValue(leaf, 0)), "amount");
      input(this.cell(row), "goodQty" + k, qty[0], "numeric");
      this.cell(row, daMoney(daUnitValue(leaf, 1)), "amount");
      input(this.cell(row), "betterQty" + k, qty[1], "numeric");
      input(this.cell(row), "otherQty" + k, qty[2], "numeric");
      input(this.cell(row), "otherValue" + k, other, "money");
      list.appendChild(row);
    }
  },

  renderCustomItems: function () {
    var list = this.el("customList");
    while (list.firstChild) list.removeChild(list.firstChild);
    this.customRows = 0;
    for (var i = 0; i < this.current.items.length; i++) {
      var it = this.current.items[i];
      if (it.custom) this.addCustomRow(it.desc, daPlain(it.value), String(it.qty));
    }
    this.addCustomRow("", "", "");
  },

  addCustomRow: function (desc, value, qty) {
    var k = this.customRows++, row = document.createElement("tr");
    var make = function (cell, id, text, max, className) {
      var e = document.createElement("input");
      e.type = "text"; e.id = id; e.value = text || ""; e.maxLength = max; e.className = className;
      cell.appendChild(e);
    };
    make(this.cell(row), "customDesc" + k, desc, 127, "desc");
    make(this.cell(row), "customValue" + k, value, 11, "money");
    make(this.cell(row), "customQty" + k, qty, 5, "numeric");
    this.el("customList").appendChild(row);
  },

  renderSummaryInfo: function () {
    var ev = this.current;
    this.el("description").value = ev.description || this.suggestedDescription();
    this.el("determinationMethod").value = ev.determinationMethod || "Thrift Store Value";
    this.el("dateAcquired").value = ev.dateAcquired;
    this.el("howAcquired").value = ev.howAcquired;
    this.el("donorsCost").value = ev.donorsCost ? daPlain(ev.donorsCost) : "";
    var over = ev.fairMarketValue > 50000;
    this.el("dateAcquired").disabled = !over && !ev.dateAcquired;
    this.el("howAcquired").disabled = !over && !ev.howAcquired;
    this.el("donorsCost").disabled = !over && !ev.donorsCost;
  },

  // Clothing for the clothing categories, Household Goods for the home's,
  // Misc Items for the rest.
  suggestedDescription: function () {
    var words = [], ev = this.current;
    for (var i = 0; i < ev.items.length; i++) {
      var name = ev.items[i].custom ? "" : daLevel1[ev.items[i].path[0]] || "";
      var word = /Clothing|Bridal|Accessories/.test(name) ? "Clothing" :
        /Home|Kitchen|Furniture|Linens|Bathroom|Appliances|Decor/.test(name) ? "Household Goods" : "Misc Items";
      if (words.indexOf(word) < 0) words.push(word);
    }
    return words.join(", ").substring(0, 50);
  },

  search: function () {
    var word = this.el("searchText").value.toLowerCase(), results = this.el("searchResults"), self = this, hits = 0;
    while (results.firstChild) results.removeChild(results.firstChild);
    var visit = function (prefix) {
      var full = daFullPath(prefix), depth = prefix.length;
      var children = depth < 6 ? daLevelList(depth + 1, full) : [];
      for (var k = 0; k < children.length; k++) visit(prefix.concat([k]));
      if (depth >= 3 || (depth === 2 && children.length === 0)) {
        var text = daPathText(full, depth);
        if (word && text.toLowerCase().indexOf(word) >= 0) {
          var li = document.createElement("li"), a = document.createElement("a");
          a.id = "hit" + hits++; a.textContent = text;
          a.onclick = function () { self.openDetails(prefix); return false; };
          li.appendChild(a);
          results.appendChild(li);
        }
      }
    };
    for (var i = 0; i < daLevel1.length - 1; i++) visit([i]);
    this.el("searchMessage").textContent = hits ? "" : "No search results for " + this.el("searchText").value + " were found.";
    this.changeState("Search");
  },

  // ----- posting -----

  submitForm: function (close, tries) {
    var doc = this.frameDoc(), self = this;
    var form = doc ? doc.getElementById("DonationForm") : null;
    if (!form) {
      // The frame is loading again after the last post: post once it is back.
      tries = tries || 0;
      if (tries < 100) setTimeout(function () { self.submitForm(close, tries + 1); }, 100);
      return false;
    }
    var events = [];
    for (var i = 0; i < this.events.length; i++) if (!this.events[i].isBlank()) events.push(this.events[i]);
    // An item whose value cannot be worked out any more drops every event's items.
    for (var e = 0; e < events.length; e++) {
      if (isNaN(events[e].itemTotal())) {
        for (var d = 0; d < this.events.length; d++) this.events[d].items = [];
        return false;
      }
    }
    while (form.firstChild) form.removeChild(form.firstChild);
    var add = function (name, value) {
      var input = doc.createElement("input");
      input.type = "hidden"; input.name = name; input.value = String(value);
      form.appendChild(input);
    };
    add("opcode", close ? 3 : 2);
    add("eventCount", events.length);
    for (var n = 0; n < events.length; n++) {
      var ev = events[n], s = "_" + n;
      add("doneeName" + s, ev.doneeName); add("doneeAddress" + s, ev.doneeAddress); add("doneeCity" + s, ev.doneeCity);
      add("doneeState" + s, ev.doneeState - 1); add("doneeForeignCountry" + s, ev.doneeForeignCountry - 1);
      add("doneeZip" + s, ev.doneeZip); add("description" + s, ev.description); add("dateGave" + s, ev.dateGave);
      add("dateAcquired" + s, ev.dateAcquired); add("howAcquired" + s, ev.howAcquired);
      add("donorsCost" + s, daPlain(ev.donorsCost)); add("fairMarketValue" + s, daPlain(ev.fairMarketValue));
      add("determinationMethod" + s, ev.determinationMethod); add("copyId" + s, ev.copyId);
      add("calculatedValue" + s, daPlain(ev.itemTotal())); add("itemCount" + s, ev.items.length);
      for (var k = 0; k < ev.items.length; k++) {
        var it = ev.items[k], t = s + "_" + k;
        for (var c = 0; c < 6; c++) add("c" + (c + 1) + "Id" + t, it.custom && c >= 2 ? -1 : it.path[c]);
        add("itemId" + t, -1);
        add("goodQty" + t, !it.custom && it.type === 0 ? it.qty : 0);
        add("betterQty" + t, !it.custom && it.type === 1 ? it.qty : 0);
        add("otherQty" + t, it.custom || it.type === 2 ? it.qty : 0);
        add("otherValue" + t, daPlain(it.custom || it.type === 2 ? it.value : 0));
        add("otherDesc" + t, it.custom ? it.desc.substring(0, 127) : "");
        add("imported" + t, it.imported ? 1 : 0);
      }
    }
    add("checkedSuspectData", this.checkedSuspect ? "1" : "0");
    form.method = "POST";
    form.submit();
    var posts = this.el("daPosts");
    posts.value = String((parseInt(posts.value, 10) || 0) + 1);
    return true;
  },

  // ----- printing -----

  print: function () {
    if (this.state === "CashEvents") { window.alert(DA_MSG.nothingToPrint); return; }
    if (!this.events.length) { window.alert(DA_MSG.noPrint); return; }
    var esc = function (t) {
      return String(t).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
    };
    var html = "<html><head><title>" + DA_TITLE + "</title></head><body><h2>Quorin&nbsp;&nbsp;" + DA_TITLE +
      "</h2><table width=\"100%\"><tr><th align=\"left\">Charitable Contributions</th><th align=\"right\">Value</th></tr>";
    var total = 0;
    for (var i = 0; i < this.events.length; i++) {
      var ev = this.events[i], sub = 0;
      html += "<tr><td colspan=\"2\"><b>" + esc(ev.doneeName || "Unnamed Charity") + "</b>" +
        (ev.dateGave ? " (" + esc(ev.dateGave) + ")" : "") + "</td></tr>";
      if (ev.keepsFormValue) {
        sub = ev.fairMarketValue;
        html += "<tr><td>Amount from Form 8283</td><td align=\"right\">" + daMoney(sub) + "</td></tr>";
      } else {
        for (var k = 0; k < ev.items.length; k++) {
          var it = ev.items[k], unit = daItemValue(it);
          var words = (it.qty + " - " + daItemText(it) + " @ " + daMoney(unit)).split(" "), seen = words[2];
          for (var w = 3; w < words.length; w++) if (words[w] === seen) words.splice(w--, 1);
          html += "<tr><td>" + esc(words.join(" ")) + "</td><td align=\"right\">" + daMoney(unit * it.qty) + "</td></tr>";
        }
        sub = daRounded(ev.itemTotal());
      }
      total += sub;
      html += "<tr><td align=\"right\">Rounded&nbsp;Sub&nbsp;Total:&nbsp;&nbsp;&nbsp;</td><td align=\"right\">" +
        daMoney(sub) + "</td></tr>";
    }
    html += "<tr><td align=\"right\"><b>Total:&nbsp;&nbsp;&nbsp;</b></td><td align=\"right\"><b>" + daMoney(total) +
      "</b></td></tr></table></body></html>";
    if (window.external && window.external.CTB_PrintHTML) window.external.CTB_PrintHTML(DA_TITLE, html);
  }
};

// Suspect data: the first display of the event list after a start whose
// data the program did not trust drops the items that disagree and says so.
donationAssistant.renderEventsChecked = donationAssistant.renderEvents;
donationAssistant.renderEvents = function () {
  if (this.confidence !== 1 && !this.checkedSuspect) {
    this.checkedSuspect = true;
    for (var i = 0; i < this.events.length; i++)
      if (daRounded(this.events[i].fairMarketValue) !== daRounded(this.events[i].itemTotal())) this.events[i].items = [];
    this.submitForm(false);
    window.alert(DA_MSG.suspect);
  }
  this.renderEventsChecked();
};
