// The guidance pages' navigation: the links of a page and the one marked as
// the current place (the anchor the help window scrolled to).
var GuideNavigation = {
  markClass: 'guide-highlight',
  linksTo: function (anchor) {
    var found = [];
    var links = document.getElementsByTagName('a');
    var wanted = String(anchor).toLowerCase();
    for (var i = 0; i < links.length; ++i) {
      var name = (links[i].getAttribute('name') || links[i].id || '').toLowerCase();
      var href = (links[i].getAttribute('href') || '').toLowerCase();
      if (name === wanted || GuideAddress.anchorOf(href) === wanted) found.push(links[i]);
    }
    return found;
  },
  mark: function (anchor) {
    var links = document.getElementsByTagName('a');
    for (var i = 0; i < links.length; ++i) {
      links[i].className = links[i].className.replace(new RegExp('(^| )' + this.markClass + '( |$)'), ' ').trim();
    }
    var marked = this.linksTo(anchor);
    for (var j = 0; j < marked.length; ++j) marked[j].className = (marked[j].className + ' ' + this.markClass).trim();
    return marked.length;
  }
};
