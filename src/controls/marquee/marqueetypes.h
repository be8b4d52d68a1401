#pragma once
// The kinds of item, their place across the movement and the direction of
// movement of the scrolling strip (realtimemarquee.h).

namespace ravel {

enum class TMarqueeStyle { msText, msHTML, msOwnerDraw };

// Where an item sits across the movement: centred, at the top (vertical
// movement: left) or at the bottom (vertical movement: right).
enum class TMarqueeAlignment { maCenter, maLeftOrTop, maRightOrBottom };

// Horizontal: items enter at the right and leave at the left (mirrored when
// the strip reads right to left). Vertical: they enter at the bottom and
// leave at the top.
enum class TMarqueeOrientation { moHorizontal, moVertical };

} // namespace ravel
