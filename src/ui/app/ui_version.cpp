// placeholder translation unit until the first screen lands
namespace talvorn::ui {
int uiLibraryMarker() { return 0; }
}
