// What the web backend asks of its page: the JavaScript functions of library.js, linked into
// rilo.js, which reach the page's elements (index.html, page.js) and the browser's audio.
#pragma once

#include <cstdint>

extern "C" {

// The canvas: its size in pixels, the rectangle (x, y, w, h) of a picture of RGBA bytes that
// changed, and its whole-number scale (0: the largest that fits the browser's window, at most 3).
void rilo_page_canvas_size(int width, int height);
void rilo_page_present(const uint8_t* rgba, int width, int height, int x, int y, int w, int h);
void rilo_page_scale(int scale);

// The game saved its settings file `name`: the page keeps it in the browser's storage.
void rilo_page_settings_saved(const char* name);

// The page's title, a message box, a note shown for a few seconds, the wait window.
void rilo_page_title(const char* title);
void rilo_page_message(const char* caption, const char* text);
void rilo_page_note(const char* text);
void rilo_page_wait_show(const char* caption);
void rilo_page_wait_progress(int min, int max, int position);
void rilo_page_wait_close();
// The game closed its window (0) or ended with `code`: the page shows it has ended.
void rilo_page_ended(int code);

// Why the data package could not be loaded (a string the caller frees), or null when it was.
char* rilo_page_data_error();
// The folder the page keeps the game's own files in (in the browser's storage, "/kept/"), or
// null when the browser keeps none (a string the caller frees).
char* rilo_page_data_home();
// Whether the page runs the game by its frame clock (?clock=frames): every animation frame one
// 17 ms step, as far as the page lets it.
int rilo_page_frame_clock();

// A picture as a PNG file's bytes (the browser encodes it); the length, 0 when it cannot. The
// bytes are in a buffer the caller frees.
int rilo_page_encode_png(const uint8_t* rgba, int width, int height, uint8_t** png);
// Offers `size` bytes as a file download named `name` of type `mime`.
void rilo_page_download(const char* name, const char* mime, const uint8_t* bytes, int size);

// The audio output: a Web Audio context at 22050 samples per second (false when the browser has
// none). Its node is the worklet once it has loaded (kind 1), or, where the browser has no
// AudioWorklet, a script node (kind 2) taking `frames` samples at a time from
// rilo_web_audio_pull; kind 0 while the worklet loads.
int rilo_audio_open();
int rilo_audio_kind();
void rilo_audio_node(int frames);
// The worklet: the context's clock, in samples (whole numbers), and the samples (8-bit, as the
// device plays them) it is to play from its sample `at` on, in place of what it had from there;
// none stops it.
double rilo_audio_frame();
void rilo_audio_feed(double at, const uint8_t* samples, int count);
void rilo_audio_close();

}  // extern "C"
