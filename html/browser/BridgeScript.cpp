/*
 * Produces the JavaScript that gives a page its `window.external` and links it to the program. The
 * template's markers between @ signs are filled in with the names and addresses of one browser. In
 * the page, each function of `external` sends a synchronous request in the form
 * DecodeBridgeRequest reads, and turns the tagged reply back into a script value. The same script
 * passes link clicks and posted forms to the program before they take effect, and reports focus,
 * typing, selection and scrolling. A remote document of the trusted origin gets a shorter list of
 * calls and posts, and none of the link handling or reports.
 */
#include "html/browser/BridgeScript.h"

#include "foundation/strings/StrHelpers.h"
#include "html/browser/BridgeCall.h"

namespace HtmlBrowser {

namespace {

// Runs at document creation in the page's own world, before any script of
// the page. Everything it relies on is taken from the page's globals at
// that moment, so a page replacing them later changes nothing here.
constexpr std::string_view kScript = R"JS((function () {
  'use strict';
  // A remote document gets nothing, unless its browser trusts its origin;
  // then only the calls and posts the browser takes from it.
  var trusted = '@TRUSTED@';
  var remote = window.location.protocol !== '@SCHEME@:';
  if (remote && (trusted === '' || window.location.origin !== trusted)) return;
  var base = '@ORIGIN@/~bridge/';
  var token = '@TOKEN@';
  var inFrame = window !== window.top ? '1' : '0';
  var names = remote ? [@REMOTE_NAMES@] : [@NAMES@];
  var XHR = window.XMLHttpRequest;
  var encode = window.encodeURIComponent;
  var toText = window.String;
  var slice = Array.prototype.slice;
  var define = Object.defineProperty;
  var later = window.setTimeout;
  var random = Math.random;

  function tag(v) {
    switch (typeof v) {
    case 'string': return 's' + v;
    case 'boolean': return v ? 'b1' : 'b0';
    case 'number': return 'n' + toText(v);
    case 'undefined': return 'u';
    }
    if (v === null) return 'u';
    try { return 's' + toText(v); } catch (e) { return 'u'; }
  }
  function address(name, args, carried) {
    var q = base + name + '?t=' + token + '&f=' + inFrame;
    for (var i = 0; i < args.length; ++i) {
      var part;
      try { part = encode(tag(args[i])); } catch (e) { part = 'u'; }
      q += '&a=' + part;
    }
    if (carried) {
      q += '&c=' + encode(carried.order);
      for (var k = 0; k < carried.args.length; ++k) q += '&s=' + encode(tag(carried.args[k]));
    }
    return q;
  }
  function untag(text) {
    var kind = text.charAt(0), rest = text.substring(1);
    if (kind === 's') return rest;
    if (kind === 'b') return rest === '1';
    if (kind === 'n') return Number(rest);
    return undefined;
  }

  // The focus, typing and selection reports need no answer: the latest one
  // waits for the end of the page's task and goes alone, or rides on the
  // next request the page makes, so the program has it before that request.
  // A report sent alone may arrive after a later request: each is numbered
  // within its document, and the program keeps the newest.
  var documentKey = toText(random()).substring(2) + toText(random()).substring(2);
  var reportCount = 0;
  var latest = null, unsent = false, inFlight = 0, flushQueued = false;
  function carry() {
    if (!latest || (!unsent && inFlight === 0)) return null;
    unsent = false;
    return latest;
  }
  // A synchronous call: the page waits for the program's answer.
  function call(name, args, order) {
    var x = new XHR();
    try {
      x.open('GET', address(name, args, carry()) + (order ? '&o=' + encode(order) : ''), false);
      x.send(null);
    } catch (e) { return undefined; }
    if (x.status !== 200) return undefined;
    return untag(x.responseText);
  }
  // A report the page does not wait for.
  function notify(name, args, order) {
    var x = new XHR();
    ++inFlight;
    var done = function () { --inFlight; };
    try {
      x.onloadend = done;
      // The latest report sent alone carries nothing more.
      var carried = latest && order === latest.order ? null : carry();
      x.open('GET', address(name, args, carried) + (order ? '&o=' + encode(order) : ''), true);
      x.send(null);
    } catch (e) { done(); }
  }
  function flush() {
    flushQueued = false;
    if (!unsent) return;
    unsent = false;
    notify('@STATE@', latest.args, latest.order);
  }

  var external = {};
  names.forEach(function (n) {
    define(external, n, { enumerable: true, value: function () { return call(n, slice.call(arguments)); } });
  });
  Object.freeze(external);
  try {
    define(window, 'external', { value: external, writable: false, configurable: false, enumerable: true });
  } catch (e) {
    window.external = external;
  }

  if (remote) {
    // Only the posts the program takes from a trusted page reach it (and
    // stay on the page, which hears back by script); any other form goes
    // its own way.
    var takes = [@REMOTE_ACTIONS@];
    var remoteSubmit = function (form, submitter) {
      if (toText(form.method).toLowerCase() !== 'post') return true;
      var field = form.elements.namedItem('action');
      var action = field && typeof field.value === 'string' ? field.value : '';
      if (takes.indexOf(action) < 0) return true;
      call('@POST@', [toText(form.action), toText(form.getAttribute('action') || ''), formBody(form, submitter)]);
      return false;
    };
    window.addEventListener('submit', function (e) {
      if (!e.defaultPrevented && !remoteSubmit(e.target, e.submitter)) e.preventDefault();
    }, false);
    var remoteNativeSubmit = HTMLFormElement.prototype.submit;
    HTMLFormElement.prototype.submit = function () {
      if (remoteSubmit(this, null)) remoteNativeSubmit.call(this);
    };
    return;
  }

  // Page-button and local-page links are the program's to follow.
  function linkOf(node) {
    while (node && node.nodeType !== 1) node = node.parentNode;
    return node && node.closest ? node.closest('a[href], area[href]') : null;
  }
  // Dialog pseudo-links (script links, "question:", "launchbrowser:" and the
  // like) reach the program too: a script link the program lets proceed
  // runs; any other address of a scheme the engine does not load is never
  // followed, so nothing is handed to the desktop.
  var loaded = /^(https?|@SCHEME@|res|about|data|blob):/i;
  window.addEventListener('click', function (e) {
    if (e.defaultPrevented || e.button !== 0) return;
    var link = linkOf(e.target);
    if (!link) return;
    var href = toText(link.href);
    var lower = href.toLowerCase();
    if (lower.indexOf('http://file.') === 0) {
      e.preventDefault();
      call('@NAVIGATE@', [href]);
      return;
    }
    var written = toText(link.getAttribute('href') || '');
    if (lower.indexOf('javascript:') === 0) {
      if (call('@NAVIGATE@', [written]) !== true) e.preventDefault();
      return;
    }
    if (loaded.test(href)) return;
    e.preventDefault();
    call('@NAVIGATE@', [written]);
  }, false);

  // Posted forms reach the program before the navigation is decided.
  function formEscape(s) {
    return encode(s).replace(/%20/g, '+').replace(/[!'()~]/g, function (c) {
      return '%' + c.charCodeAt(0).toString(16).toUpperCase();
    });
  }
  function formBody(form, submitter) {
    var data = new FormData(form), parts = [];
    if (submitter && submitter.name && !submitter.disabled) data.append(submitter.name, submitter.value);
    data.forEach(function (value, name) {
      parts.push(formEscape(name) + '=' + formEscape(typeof value === 'string' ? value : value.name));
    });
    return parts.join('&');
  }
  function allowSubmit(form, submitter) {
    if (toText(form.method).toLowerCase() !== 'post') return true;
    return call('@POST@', [toText(form.action), toText(form.getAttribute('action') || ''),
                          formBody(form, submitter)]) === true;
  }
  window.addEventListener('submit', function (e) {
    if (e.defaultPrevented) return;
    if (!allowSubmit(e.target, e.submitter)) e.preventDefault();
  }, false);
  var nativeSubmit = HTMLFormElement.prototype.submit;
  HTMLFormElement.prototype.submit = function () {
    if (allowSubmit(this, null)) nativeSubmit.call(this);
  };

  // The program's mirror of the page's state.
  function report(kind, el) {
    var id = '', tagName = '', type = '', value = '', editable = false;
    var left = 0, top = 0, width = 0, height = 0, selection = '';
    if (el && el.nodeType === 1) {
      id = toText(el.id || '');
      tagName = toText(el.tagName || '');
      type = typeof el.type === 'string' ? el.type : '';
      if (type.toLowerCase() !== 'password' && typeof el.value === 'string') value = el.value;
      editable = !!el.isContentEditable;
      var r = el.getBoundingClientRect();
      left = Math.round(r.left); top = Math.round(r.top);
      width = Math.round(r.width); height = Math.round(r.height);
    }
    try { selection = toText(window.getSelection()); } catch (e) {}
    var args = [kind, id, tagName, type, value, left, top, width, height, selection,
                toText(document.compatMode), editable];
    if (kind === 'load') {
      var anchors = [];
      var all = document.getElementsByTagName('a');
      for (var i = 0; i < all.length && anchors.length < 500; ++i)
        if (all[i].name) anchors.push(all[i].name);
      var body = document.body;
      args.push(anchors.join('\n'), !!body && body.scrollWidth > body.clientWidth);
    }
    var order = documentKey + '.' + (++reportCount);
    // The context menu's report waits: the program shows its menu from the
    // engine's own request. A load's goes at once.
    if (kind === 'menu') {
      call('@STATE@', args, order);
      return;
    }
    if (kind === 'load') {
      notify('@STATE@', args, order);
      return;
    }
    latest = { args: args, order: order };
    unsent = true;
    if (!flushQueued) {
      flushQueued = true;
      later(flush, 0);
    }
  }
  // Caught on the way down, before the element's own focus and blur
  // handlers run (and call the program); the window's own focus is no element's.
  function ofElement(e) { return e.target !== window && e.target !== document; }
  window.addEventListener('focus', function (e) { if (ofElement(e)) report('focus', e.target); }, true);
  window.addEventListener('blur', function (e) { if (ofElement(e) && !e.relatedTarget) report('blur', null); }, true);
  window.addEventListener('input', function (e) { report('input', e.target); }, true);
  window.addEventListener('contextmenu', function (e) { report('menu', e.target); }, true);
  document.addEventListener('selectionchange', function () { report('select', document.activeElement); }, false);
  window.addEventListener('DOMContentLoaded', function () { report('load', document.activeElement); }, false);
  window.addEventListener('resize', function () { report('load', document.activeElement); }, false);
  // Any scroll of the page or of a box in it moves the focused element.
  window.addEventListener('scroll', function () { report('scroll', document.activeElement); }, true);
})();
)JS";

}  // namespace

// Nothing passed in is escaped. The texts land inside single-quoted script strings, and the scheme
// also inside a regular expression, so they must hold no quotes, backslashes or pattern
// characters. The scheme comes without its colon and in lower case, because the script compares it
// with `location.protocol`. With an empty trustedOrigin the script ends at once in every remote
// document; otherwise it goes on only where `location.origin` equals that text exactly, so a
// trailing slash would keep it from ever matching.
std::string BridgeScriptSource(std::string_view scheme, std::string_view origin, std::string_view token,
                               std::string_view trustedOrigin)
{
    // Makes the inside of a script array: the two post actions become 'Login','submitOFX'. An
    // empty list gives an empty text and so the valid array []. The parameter is generic because
    // the lists are a vector and arrays of different sizes.
    const auto quoted = [](const auto& list) {
        std::string out;
        for (const std::string_view name : list) {
            // Nothing written yet means this is the first name. This works even for an empty name,
            // which still adds its two quotes.
            if (!out.empty()) out += ',';
            out += '\'';
            out += name;
            out += '\'';
        }
        return out;
    };
    // These names come from the table that the dispatch searches, so each function a local page
    // finds on `external` has an operation behind it, and a new table row reaches the script
    // without a change here.
    const std::string names = quoted(BridgeMethodNames());
    // The template is constant, so the markers are replaced in a copy. Each step searches the text
    // left by the ones before it, so an inserted value must not contain a marker that is still to
    // come. The steps do not otherwise depend on their order: "@NAMES@" does not occur inside
    // "@REMOTE_NAMES@", because the character before NAMES there is an underscore.
    std::string script(kScript);
    // "https://" and a host of letters, digits, dots and hyphens, with a port
    // (CTaxBrowser::TrustOrigin): safe inside the script's quotes.
    StrReplaceAll(script, "@TRUSTED@", trustedOrigin);
    // Used when the page's protocol differs from the program's scheme. The list then takes the
    // place of the full one, so any other name is simply absent from `external`.
    StrReplaceAll(script, "@REMOTE_NAMES@", quoted(kRemoteCalls));
    // A remote form is taken over only if it is a POST whose "action" field equals one of these in
    // exact case. It is then sent as a call and its own submission is cancelled, whatever the
    // answer. This branch returns before the place where formBody is written, and can use it only
    // because function declarations are hoisted; as a function assigned to a variable it would
    // still be undefined here.
    StrReplaceAll(script, "@REMOTE_ACTIONS@", quoted(kRemotePostActions));
    // Also fills the pattern of schemes left to the engine. It is tested against the resolved
    // address, so a relative link on a local page counts as the program's scheme and is followed
    // normally.
    StrReplaceAll(script, "@SCHEME@", scheme);
    // The template adds "/~bridge/" itself, so the origin has no trailing slash, and a change of
    // kBridgePathPrefix must be made in the template too. CTB_SetModified(true) called from the
    // top page asks for the path "/~bridge/CTB_SetModified" with "f=0" and "a=b1" in the query.
    StrReplaceAll(script, "@ORIGIN@", origin);
    // Goes into each request's query as it is, without percent-encoding, so it must consist of
    // characters that mean nothing special in a URL. DecodeBridgeRequest refuses a request that
    // has no token part.
    StrReplaceAll(script, "@TOKEN@", token);
    StrReplaceAll(script, "@NAMES@", names);
    StrReplaceAll(script, "@NAVIGATE@", kNavigateCall);
    // Carries the resolved action, the action as written and the encoded body, in which "a b!"
    // becomes "a+b%21" and a file is represented by its name. A local POST goes ahead only on the
    // answer true. The form's submit() is wrapped as well, because calling it from script fires no
    // submit event.
    StrReplaceAll(script, "@POST@", kPostCall);
    // Several reports within one task leave one request, holding the last of them. While a report
    // is in flight, the latest one is also attached to further requests, since the lone request
    // may arrive after them. A report has 12 values and a load's has 14, so only two more fit
    // there before kMaxBridgeArguments has the whole request refused.
    StrReplaceAll(script, "@STATE@", kStateCall);
    // A marker added to the template needs its own replacement above, or it reaches the page as
    // written.
    return script;
}

}  // namespace HtmlBrowser
