// The pictures of the unit list window's tool bar: two rows of four 16 x 16
// pictures with transparency, one for the buttons' normal state
// (ImageList1) and one for their hot state (ImageList2), drawn in code.
// Picture 0 is a light bulb (Refresh), glowing yellow when hot; picture 2
// a red dot in a grey ring (Toggle viewstate), brighter when hot; pictures
// 1 (a page) and 3 (a pin) complete the rows. Pure functions.
#ifndef TARNWICK_FORMS_OUUNITS_IMAGES_H_
#define TARNWICK_FORMS_OUUNITS_IMAGES_H_

#include <QImage>
#include <vector>

namespace tarnwick {

inline constexpr int kUnitListPictureCount = 4;
inline constexpr int kUnitListPictureSize = 16;

// The four pictures in their order, as 32-bit images whose transparent
// pixels have alpha 0.
std::vector<QImage> UnitListPictures(bool hot);

}  // namespace tarnwick

#endif  // TARNWICK_FORMS_OUUNITS_IMAGES_H_
