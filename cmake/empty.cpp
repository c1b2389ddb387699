// Placeholder so that a folder without sources still forms a library.
namespace corvane_empty { int g_placeholder = 0; }
