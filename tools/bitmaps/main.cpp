// Draws every command button's four images (caption + U, D, F, X as .bmp)
// and the idle screen's picture "Ondrima.bmp" into the folder given.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Paints button faces and an idle picture with Qt and writes them as BMP files below a folder
// given on the command line. Two tables hold each button's file name, text and size; main walks
// them, has DrawFace paint one image per state, and passes each to Save. A button gets a raised, a
// pressed and a focused face, and a greyed one if its entry asks for it, while the check box
// images get the raised face alone. A failed write does not stop the run, but it decides the exit
// status.
struct ButtonImage {
    const char* caption; // names the files; "" for numbered images
    const char* label;   // text drawn on the face
    int width;
    int height;
    bool disabledFace; // has an X image
};

// The widths are fixed here because the panels lay their controls out from them.
const ButtonImage kButtons[] = {
    // idle screen: large faces, no disabled face
    {"DownLoadTest", "Download Test", 150, 46, false},
    {"ReviewTest", "Review Test", 150, 46, false},
    {"ReAnalyseTest", "ReAnalyse Test", 150, 46, false},
    {"AppExit", "Exit", 110, 46, false},
    {"Focus", "", 12, 12, false},
    // screen control panels (height 25)
    {"Exit", "Exit", 64, 25, false},
    {"Back", "Back", 64, 25, false},
    {"Gain", "Gain", 64, 25, false},
    {"ZoomIn", "Zoom In", 80, 25, false},
    {"ZoomOut", "Zoom Out", 80, 25, false},
    {"GoToPage", "Go To Page", 96, 25, false},
    {"Next", "Next", 64, 25, true},
    {"Previous", "Previous", 80, 25, true},
    {"ClassifyBeat", "Classify Beat", 110, 25, true},
    {"SelectManually", "Select Manually", 124, 25, true},
    {"StartClassification", "Start Classification", 150, 25, true},
    {"ViewTrends", "View Trends", 100, 25, true},
    {"MarkRR", "Mark RR", 80, 25, true},
    {"Comments", "Comments", 90, 25, true},
    // the review panel's row: two lines each, so that the row fits the screen
    {"ViewECG", "View\nECG", 38, 25, true},
    {"EditTemplates", "Edit\nTemplates", 68, 25, true},
    {"ViewMedians", "View\nMedians", 58, 25, true},
    {"ViewArrhythmia", "View\nArrhythmia", 74, 25, true},
    {"ReAnalyzeTest", "ReAnalyze\nTest", 70, 25, true},
    {"MarkNoise", "Mark\nNoise", 42, 25, true},
    {"EditMaxMedian", "Edit Max\nMedian", 60, 25, true},
    {"EditMinMedian", "Edit Min\nMedian", 60, 25, true},
    {"EditFiducialPoints", "Edit Fiducial Points", 150, 28, true},
};

// Single images of the push-like check boxes, by resource number.
const ButtonImage kCheckImages[] = {
    {"191", "Mark Page", 90, 25, false},
    {"147", "Grid", 64, 25, false},
    {"201", "Mark Noise", 96, 25, false},
    {"248", "Select All", 90, 25, false},
};

// The order matters: main counts from Up to Disabled and uses the value as an index into its
// letters, so a new face needs its letter at the same place.
enum Face { Up, Down, Focused, Disabled };

// Paints from the back to the front: face colour, edges, focus frame, then text, so that the text
// stays on top.
QImage DrawFace(const ButtonImage& b, Face face)
{
    QImage image(b.width, b.height, QImage::Format_RGB32);
    const QColor faceColour = face == Down ? QColor(190, 186, 178) : QColor(212, 208, 200);
    image.fill(faceColour);
    QPainter p(&image);
    const QRect r = image.rect().adjusted(0, 0, -1, -1);
    const QColor light(255, 255, 255), shadow(128, 128, 128), dark(64, 64, 64);
    const bool sunken = face == Down;
    // Light falls from the top left. A raised face has white top and left edges and dark bottom
    // and right ones; a pressed face swaps the two, which makes it look sunken.
    p.setPen(sunken ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(shadow);
    // A second, softer line inside the edge adds depth on the shaded side: below the top edge when
    // pressed, inside the bottom and right edges when raised.
    if (sunken) {
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    } else {
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
    if (face == Focused) {
        p.setPen(QPen(QColor(0, 0, 128), 1, Qt::DotLine));
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    const bool twoLines = std::strchr(b.label, '\n') != nullptr;
    // Sizes are in pixels, so the text does not depend on the screen's resolution. A face 46 high
    // gets 15, a face 25 high gets 11, or 10 if its label has two lines, which must both fit in
    // the 25.
    font.setPixelSize(b.height >= 40 ? 15 : twoLines ? 10 : 11);
    font.setBold(true);
    p.setFont(font);
    QColor ink = face == Disabled ? shadow : face == Focused ? QColor(0, 0, 160) : QColor(0, 0, 96);
    QRect textRect = r;
    // The text moves one pixel down and right with the pressed face.
    if (sunken)
        textRect.translate(1, 1);
    // A white copy one pixel down and right goes first, and the grey text over it, which gives the
    // engraved look of a disabled button.
    if (face == Disabled) {
        p.setPen(light);
        p.drawText(textRect.translated(1, 1), Qt::AlignCenter, QString::fromLatin1(b.label));
    }
    p.setPen(ink);
    // Without the single-line flag drawText breaks at '\n', which the two-line labels depend on.
    p.drawText(textRect, Qt::AlignCenter, QString::fromLatin1(b.label));
    return image;
}

// The format is named, so it does not hang on the file's extension. A failure is told here, and
// the caller has only to remember it.
bool Save(const QImage& image, const QString& path)
{
    if (!image.save(path, "BMP")) {
        std::fprintf(stderr, "holter-bitmaps: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QImage DrawIdlePicture()
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(30, 50, 90));
    sky.setColorAt(1, QColor(66, 95, 128));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A stylised ECG trace across the picture.
    QPainterPath trace;
    const int baseline = 400;
    trace.moveTo(0, baseline);
    // The beats are 170 apart, starting at x = 20, 190, 360, 530 and 700, so the T wave of the
    // last one runs off the right edge at 800. y grows downwards: the R peak at 400 - 110 = 290
    // stays below the subtitle, whose box ends at 280.
    for (int beat = 0; beat < 5; ++beat) {
        const double x0 = beat * 170.0 + 20;
        trace.lineTo(x0, baseline);
        trace.quadTo(x0 + 15, baseline - 18, x0 + 30, baseline); // P
        trace.lineTo(x0 + 45, baseline);
        trace.lineTo(x0 + 52, baseline + 14);  // Q
        trace.lineTo(x0 + 62, baseline - 110); // R
        trace.lineTo(x0 + 72, baseline + 30);  // S
        trace.lineTo(x0 + 80, baseline);
        trace.quadTo(x0 + 105, baseline - 40, x0 + 130, baseline); // T
    }
    trace.lineTo(800, baseline);
    p.setPen(QPen(QColor(255, 255, 150), 3));
    p.drawPath(trace);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(72);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 150, 800, 100), Qt::AlignCenter, QStringLiteral("Ondrima"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(24);
    p.setFont(subtitle);
    p.setPen(QColor(210, 240, 255));
    p.drawText(QRect(0, 240, 800, 40), Qt::AlignCenter, QStringLiteral("Holter ECG Analysis"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before text is painted, since fonts need it. It also takes Qt's own options out
    // of argc, which is why the arguments are counted after it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: holter-bitmaps OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Makes missing parent folders too, so the output folder itself need not exist. A folder
    // already there counts as success.
    if (!QDir().mkpath(out.filePath(QStringLiteral("bitmaps")))) {
        std::fprintf(stderr, "holter-bitmaps: cannot make %s/bitmaps\n", argv[1]);
        return 1;
    }
    const QDir bitmaps(out.filePath(QStringLiteral("bitmaps")));
    bool ok = true;
    // Indexed by Face: U for Up, D for Down, F for Focused, X for Disabled.
    const char letters[] = {'U', 'D', 'F', 'X'};
    for (const ButtonImage& b : kButtons) {
        // File names are in capitals up to the extension: "ViewECG" pressed becomes VIEWECGD.bmp.
        const QString stem = QString::fromLatin1(b.caption).toUpper();
        for (int f = Up; f <= Disabled; ++f) {
            if (f == Disabled && !b.disabledFace)
                continue;
            // Unlike &&, &= still calls Save after an earlier failure, so one run tells every file
            // that could not be written.
            ok &= Save(DrawFace(b, static_cast<Face>(f)),
                       bitmaps.filePath(stem + QLatin1Char(letters[f]) + ".bmp"));
        }
    }
    // For these the caption is a number that goes into the name as it is: "191" becomes
    // IDB_191.bmp.
    for (const ButtonImage& b : kCheckImages)
        ok &= Save(DrawFace(b, Up),
                   bitmaps.filePath(QStringLiteral("IDB_%1.bmp").arg(QLatin1String(b.caption))));
    // Goes into the output folder itself, beside "bitmaps" and not in it.
    ok &= Save(DrawIdlePicture(), out.filePath(QStringLiteral("Ondrima.bmp")));
    return ok ? 0 : 1;
}
