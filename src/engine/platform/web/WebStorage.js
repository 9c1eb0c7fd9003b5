// The browser platform's persistent data folder: IndexedDB behind /data. Loaded before main()
// runs, so the game reads its save as from a disk; every file written, renamed or removed there
// starts a write to IndexedDB at once (one at a time; a write that comes during one is folded
// into the next), so a save never lives only in memory.
(function() {
var DIR = '/data';
var storage = {syncs: 0, errors: 0, busy: false, again: false, loaded: false};
Module.engineStorage = storage;
// The page names the app its messages start with (Module.appName); none when it does not.
function say(text) { console.error(Module.appName ? Module.appName + ': ' + text : text); }

// Writes the folder to IndexedDB. A write that starts while one runs is folded into a next
// one; a failed write (a file renamed under it) is tried once more.
function run(retry) {
    storage.busy = true;
    FS.syncfs(false, function(err) {
        storage.busy = false;
        if (err) {
            if (!retry) {
                run(true);
                return;
            }
            storage.errors++;
            say('saving to the browser storage failed: ' + err);
        } else {
            storage.syncs++;
        }
        if (storage.again) {
            storage.again = false;
            run(false);
        }
    });
}
storage.sync = function() {
    if (!storage.loaded) return;
    if (storage.busy) {
        storage.again = true;
        return;
    }
    run(false);
};
// A file written by the game: write the folder as soon as the game's frame returns, so a
// save's temporary file and its rename go together.
var queued = false;
function soon() {
    if (queued) return;
    queued = true;
    Promise.resolve().then(function() {
        queued = false;
        storage.sync();
    });
}

function inData(path) { return typeof path === 'string' && path.indexOf(DIR + '/') === 0; }

function watch() {
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function(stream) {
        var wrote = inData(stream.path) && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        var r = close.apply(this, arguments);
        if (wrote) soon();
        return r;
    };
    FS.rename = function(from, to) {
        var r = rename.apply(this, arguments);
        if (inData(from) || inData(to)) soon();
        return r;
    };
    FS.unlink = function(path) {
        var r = unlink.apply(this, arguments);
        if (inData(path)) soon();
        return r;
    };
}

Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function() {
    FS.mkdir(DIR);
    FS.mount(IDBFS, {}, DIR);
    addRunDependency('td-storage');
    FS.syncfs(true, function(err) {
        if (err)
            say('the browser storage cannot be read (' + err + '); playing without a saved game');
        storage.loaded = true;
        watch();
        removeRunDependency('td-storage');
    });
    if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().catch(function() {});
});
})();
