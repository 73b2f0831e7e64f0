// What the share preload counts, and how a benchmark steers it. The functions are found at run time, so that the
// benchmarks also run without the preload.
#pragma once

extern "C" {

/// The kinds of round trip, each counted apart.
enum kelmgz_share_kind {
    kelmgz_share_open,
    kelmgz_share_close,
    kelmgz_share_stat,    ///< stat, access, the path resolved
    kelmgz_share_listing, ///< a folder opened for listing
    kelmgz_share_lock,    ///< a lock taken, let go or asked after
    kelmgz_share_read,
    kelmgz_share_write, ///< also a size or a time set
    kelmgz_share_sync,
    kelmgz_share_rename, ///< also a file removed or a folder made or removed
    kelmgz_share_kinds
};

/// Delays each round trip from now on by `delay` nanoseconds.
void kelmgz_share_delay(long delay);
/// Traces each counted call from now on, when `on` and KELMGZ_SHARE_TRACE names a file to write them to.
void kelmgz_share_trace(int on);
/// Copies the counts so far, kelmgz_share_kinds of them.
void kelmgz_share_count(long* target);
}
