/*
 * Builds the JavaScript that limits pointer lock and unasked sound in frames of another origin. It
 * returns early in the top window and in frames whose origin equals the top's, so nothing is
 * replaced there. Elsewhere it swaps methods on the frame's own prototypes, and a refused call
 * gets a rejected promise.
 */
#include "platform/qt/QtFrameRules.h"

namespace qtplatform {

// The engine decides sound for the whole page at once; inside a page that may play unasked, these
// rules hold frames from elsewhere to the engine's own rule. What they replace cannot be put back
// by the frame's scripts (the replacements are neither writable nor configurable).
QString FrameRulesScript() {
    // Reading the top window's origin throws across origins, so sameOrigin stays false and the
    // rules apply. Pointer lock is replaced before the autoplay check, so a frame allowed to
    // autoplay still cannot take it. The original play and pause are saved first; hold uses pause
    // on media that starts without play(), or that turns audible later, as when a muted video is
    // unmuted. The empty catch in refusal keeps an ignored promise from raising an unhandled
    // rejection. Before a click, a new AudioContext is built but suspended at once, and resume is
    // refused.
    return QStringLiteral(R"JS((function () {
"use strict";
if (window === window.top) return;
var sameOrigin = false;
try { sameOrigin = window.top.location.origin === window.location.origin; } catch (e) {}
if (sameOrigin) return;
function fix(target, name, value) {
    Object.defineProperty(target, name, { value: value, writable: false, configurable: false });
}
function refusal(what) {
    var error = new DOMException(what + " is not allowed in a frame from another site",
                                 "NotAllowedError");
    var answer = Promise.reject(error);
    answer.catch(function () {});
    return answer;
}
fix(Element.prototype, "requestPointerLock", function () {
    var document = this.ownerDocument;
    setTimeout(function () { document.dispatchEvent(new Event("pointerlockerror")); }, 0);
    return refusal("Pointer lock");
});
var policy = document.featurePolicy;
if (policy && policy.allowsFeature("autoplay")) return;
var activation = navigator.userActivation;
function clicked() { return !!(activation && activation.hasBeenActive); }
function audible(media) { return !media.muted && media.volume > 0; }
var media = HTMLMediaElement.prototype;
var play = media.play, pause = media.pause;
fix(media, "play", function () {
    if (!clicked() && audible(this)) return refusal("Sound before a click");
    return play.apply(this, arguments);
});
function hold(event) {
    var target = event.target;
    if (target && (target.nodeName === "AUDIO" || target.nodeName === "VIDEO") && !clicked() &&
        audible(target) && !target.paused) {
        pause.call(target);
    }
}
["play", "playing", "volumechange"].forEach(function (name) {
    window.addEventListener(name, hold, true);
});
["AudioContext", "webkitAudioContext"].forEach(function (name) {
    var Original = window[name];
    if (typeof Original !== "function") return;
    var prototype = Original.prototype;
    var resume = prototype.resume, suspend = prototype.suspend;
    fix(prototype, "resume", function () {
        if (!clicked()) return refusal("Sound before a click");
        return resume.apply(this, arguments);
    });
    var Held = function AudioContext() {
        if (!new.target) throw new TypeError("Failed to construct 'AudioContext': use 'new'");
        var context = Reflect.construct(Original, arguments,
                                        new.target === Held ? Original : new.target);
        if (!clicked()) suspend.call(context);
        return context;
    };
    Held.prototype = prototype;
    fix(prototype, "constructor", Held);
    Object.defineProperty(window, name, { value: Held, writable: false, configurable: false });
});
})();)JS");
}

} // namespace qtplatform
