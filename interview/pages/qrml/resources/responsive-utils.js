// Screen break points of the pages.
var ResponsiveUtils = {
    isExtraSmall: function () { return window.innerWidth < 768; },
    isSmall: function () { return window.innerWidth >= 768 && window.innerWidth < 992; },
    isMedium: function () { return window.innerWidth >= 992 && window.innerWidth < 1200; },
    isLarge: function () { return window.innerWidth >= 1200; }
};
