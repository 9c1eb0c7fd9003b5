// Puts a save file made elsewhere (the native game's Save.dat) into the page's stored data folder,
// so that the next load of the page starts from it. `url` is the page's address; the page is left
// loaded, its game paused, with the save stored.
async function plantSave(page, url, bytes) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.tdState && Module.engineStorage.loaded);
  // This page's game must not save over the planted file when it is left.
  await page.evaluate((data) => {
    Module.pauseMainLoop();
    window.removeEventListener('pagehide', Module.enginePageHide);
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    Module.engineStorage.syncs = 0;
    Module.FS.writeFile('/data/Save.dat', new Uint8Array(data));
  }, [...bytes]);
  await page.waitForFunction(() => Module.engineStorage.syncs > 0 && !Module.engineStorage.busy);
}

module.exports = { plantSave };
