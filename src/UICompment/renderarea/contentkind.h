#pragma once

// What the canvas holds. The values are the canvas view's contentKind().
enum class ContentKind { Nothing = -1, Svg = 0, Pictures = 1 };
