// Picture-in-picture for the page's video, where the engine offers it: the
// playing video, else the first one. Running it again leaves it.
(function () {
  if (document.pictureInPictureElement) {
    try {
      document.exitPictureInPicture().catch(function () {});
    } catch (_) {}
    return;
  }
  const videos = Array.from(document.querySelectorAll('video'));
  const target = videos.find(function (video) {
    return !video.paused && video.readyState > 0;
  }) || videos[0];
  if (!target || typeof target.requestPictureInPicture !== 'function') return;
  if (document.pictureInPictureEnabled === false || target.disablePictureInPicture) return;
  try {
    target.requestPictureInPicture().catch(function () {});
  } catch (_) {}
})();
