// The About box's picture: a 141 x 78 bitmap of 16 colours, drawn in code
// (a mountain tarn at sunset, in a raised frame). A pure function.
#ifndef TARNWICK_FORMS_ABOUT_PICTURE_H_
#define TARNWICK_FORMS_ABOUT_PICTURE_H_

#include <QImage>

namespace tarnwick {

// An indexed image with the 16 colours of the Windows VGA palette.
QImage AboutPicture();

}  // namespace tarnwick

#endif  // TARNWICK_FORMS_ABOUT_PICTURE_H_
