/*
 * Checks CBorder3D by refreshing it onto an image canvas or a recording canvas, then comparing the
 * result with rings painted by the support helpers, either pixel by pixel or entry by entry in the
 * canvas log. A border gets a client, whose place it reads, and a canvas, on which it draws. The
 * style decides whether the ring follows the client or the border's own left, top, width and
 * height in twips. The tests also cover the start values, the ranges the setters accept, the
 * numbered errors Refresh throws, and the switch to twips that a refresh makes around its drawing
 * and undoes afterwards.
 */
#include "decoration/CBorder3D.h"

#include <gtest/gtest.h>

#include <functional>

#include "decoration/BorderCanvases.h"
#include "decoration/BorderTestSupport.h"

using namespace galvista;
using namespace galvista::test;

namespace {

// The main window's side banner: pixel columns 8 to 56 and rows 8 to 375.
const QRect kBanner(8, 8, 49, 368);

// The frame that the program's configuration paints round kBanner.
void PaintProgramFrame(QImage& expected, QRect client) {
    // Ring 3 pixels out is raised and ring 1 pixel out is lowered, while the ring 2 pixels out is
    // left as it was. For kBanner the outer ring spans columns 5 to 59 and rows 5 to 378, and the
    // inner one spans columns 7 to 57 and rows 7 to 376.
    PaintRing(expected, client.adjusted(-3, -3, 3, 3), kHighlight, kShadow);  // raised outer
    PaintRing(expected, client.adjusted(-1, -1, 1, 1), kShadow, kHighlight);  // lowered inner
}

// Filled with the untouched colour, so any pixel of another colour must have been painted by the
// border.
QImage Blank(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

}  // namespace

TEST(CBorder3D, ProgramConfigurationPaintsTheBevelledFrame) {
    // The same frame must come out at 15, 12 and 20 twips per pixel. The client reports its place
    // in twips while the canvas is in twips mode, so the border's conversion back to pixels has to
    // cancel the factor exactly, or the rings would shift.
    for (const int tpp : {15, 12, 20}) {
        SCOPED_TRACE(testing::Message() << tpp << " twips per pixel");
        TwipsPerPixelScope scope(tpp);
        QImage image = Blank({66, 386});
        ImageBorderCanvas canvas(image, BorderPalette());
        FixedClient client(kBanner, &canvas);
        CBorder3D border;
        ConfigureProgramBorder(border, client, canvas);
        border.Refresh();

        QImage expected = Blank(image.size());
        PaintProgramFrame(expected, kBanner);
        EXPECT_EQ(PixelDiff(image, expected), "");
        // The worked example's landmarks.
        EXPECT_EQ(image.pixel(59, 5), kShadow);
        // (59,5) is the outer ring's top-right corner, which PaintRing gives the bottom-right
        // colour, and (57,7) is the same corner of the lowered inner ring.
        EXPECT_EQ(image.pixel(57, 7), kHighlight);
        EXPECT_EQ(image.pixel(5, 5), kHighlight);
        EXPECT_EQ(image.pixel(5, 378), kShadow);
        EXPECT_EQ(image.pixel(7, 7), kShadow);
        EXPECT_EQ(image.pixel(7, 376), kHighlight);
        // The ring between the two, at columns 6 and 58 and rows 6 and 377, is the one-pixel gap
        // and must stay untouched along its whole length.
        for (int y = 6; y <= 377; ++y) {
            EXPECT_EQ(image.pixel(6, y), kUntouched) << "middle ring at column 6, row " << y;
            EXPECT_EQ(image.pixel(58, y), kUntouched) << "middle ring at column 58, row " << y;
        }
        for (int x = 6; x <= 58; ++x) {
            EXPECT_EQ(image.pixel(x, 6), kUntouched) << "middle ring at row 6, column " << x;
            EXPECT_EQ(image.pixel(x, 377), kUntouched) << "middle ring at row 377, column " << x;
        }
        // Once the refresh is done, the canvas must be back in pixel mode.
        EXPECT_EQ(canvas.ScaleMode(), kScalePixels);
    }
}

TEST(CBorder3D, EveryStylePaintsItsRing) {
    // A client at columns 10 to 19 and rows 10 to 14; rectangles of styles 6 to 8 in twips.
    const QRect client(10, 10, 10, 5);
    // Only style 8 uses this rectangle: columns 6 to 25 and rows 6 to 21, lying round the client.
    const QRect inside(6, 6, 20, 16);
    const auto ring = [&](int out) { return client.adjusted(-out, -out, out, out); };
    // Turns a pixel rectangle into the border's twips rectangle at 15 twips per pixel, the factor
    // TwipsPerPixelScope restores after each test.
    const auto useClientRect = [](CBorder3D& b, QRect r) {
        b.SetLeft(static_cast<int16_t>(r.x() * 15));
        b.SetTop(static_cast<int16_t>(r.y() * 15));
        b.SetWidth(static_cast<int16_t>(r.width() * 15));
        b.SetHeight(static_cast<int16_t>(r.height() * 15));
    };
    const struct {
        const char* name;
        std::function<void(CBorder3D&)> configure;
        std::function<void(QImage&)> expect;
    } cases[] = {
        {"style 0 draws nothing", [](CBorder3D& b) { b.SetStyle3D(0); }, [](QImage&) {}},
        {"style 0 with ActOnNone erases the ring in Background",
         [](CBorder3D& b) {
             b.SetStyle3D(0);
             b.SetActOnNone(true);
         },
         [&](QImage& e) { PaintOutline(e, ring(1), kFace); }},
        {"style 1 inset", [](CBorder3D& b) { b.SetStyle3D(1); },
         [&](QImage& e) { PaintRing(e, ring(1), kShadow, kHighlight); }},
        {"style 2 raised", [](CBorder3D& b) { b.SetStyle3D(2); },
         [&](QImage& e) {
             // Unlike PaintRing, the raised style also gives the top-right and bottom-left corners
             // the highlight, because the whole top row and left column are painted over the
             // shadow outline.
             const QRect r = ring(1);
             PaintOutline(e, r, kShadow);
             for (int x = r.left(); x <= r.right(); ++x) e.setPixel(x, r.top(), kHighlight);
             for (int y = r.top(); y <= r.bottom(); ++y) e.setPixel(r.left(), y, kHighlight);
         }},
        {"style 3 etched", [](CBorder3D& b) { b.SetStyle3D(3); },
         [&](QImage& e) {
             // The etch is two outlines one pixel apart. The shadow runs from 2 pixels out on the
             // top and left to 1 out on the right and bottom. The highlight sits one pixel further
             // right and down and covers the shadow where the two cross.
             PaintOutline(e, QRect(QPoint(8, 8), QPoint(20, 15)), kShadow);
             PaintOutline(e, QRect(QPoint(9, 9), QPoint(21, 16)), kHighlight);
         }},
        {"style 4 with the start values: one raised bevel three pixels wide",
         [](CBorder3D& b) { b.SetStyle3D(4); },
         [&](QImage& e) {
             // With the start values (outer bevel 2, inner bevel 0, bevel width 3), only the outer
             // bevel is drawn, as three raised rings. The gap of 2 leaves no space here, because
             // there is no inner bevel.
             for (int out = 1; out <= 3; ++out) PaintRing(e, ring(out), kHighlight, kShadow);
         }},
        {"style 4, bevels of 2 and a gap of 1: five pixels",
         [](CBorder3D& b) {
             b.SetStyle3D(4);
             b.SetBevelInner(1);
             b.SetBevelWidth(2);
             b.SetBorderWidth(1);
         },
         [&](QImage& e) {
             // The outer raised bevel takes rings 5 and 4 and the gap of 1 leaves ring 3. The
             // lowered inner bevel takes rings 2 and 1, which shows that bevel value 1 lowers and
             // 2 raises.
             for (int out : {5, 4}) PaintRing(e, ring(out), kHighlight, kShadow);
             for (int out : {2, 1}) PaintRing(e, ring(out), kShadow, kHighlight);
         }},
        {"style 4, bevels of 2 and the start gap of 2: six pixels",
         [](CBorder3D& b) {
             b.SetStyle3D(4);
             b.SetBevelInner(1);
             b.SetBevelWidth(2);
         },
         [&](QImage& e) {
             // With the start gap of 2, rings 4 and 3 stay untouched, which pushes the outer bevel
             // out to rings 6 and 5.
             for (int out : {6, 5}) PaintRing(e, ring(out), kHighlight, kShadow);
             for (int out : {2, 1}) PaintRing(e, ring(out), kShadow, kHighlight);
         }},
        {"style 4, gap 0: the bevels touch",
         [](CBorder3D& b) {
             b.SetStyle3D(4);
             b.SetBevelInner(1);
             b.SetBevelWidth(1);
             b.SetBorderWidth(0);
         },
         [&](QImage& e) {
             PaintRing(e, ring(2), kHighlight, kShadow);
             PaintRing(e, ring(1), kShadow, kHighlight);
         }},
        {"style 4, no outer bevel: the raised inner bevel right round the client",
         [](CBorder3D& b) {
             b.SetStyle3D(4);
             b.SetBevelOuter(0);
             b.SetBevelInner(2);
             b.SetBevelWidth(2);
         },
         [&](QImage& e) {
             // Without an outer bevel, the inner one sits directly round the client and no gap is
             // left.
             for (int out : {2, 1}) PaintRing(e, ring(out), kHighlight, kShadow);
         }},
        {"style 4, lowered outer bevel only",
         [](CBorder3D& b) {
             b.SetStyle3D(4);
             b.SetBevelOuter(1);
             b.SetBevelWidth(2);
         },
         [&](QImage& e) {
             for (int out : {2, 1}) PaintRing(e, ring(out), kShadow, kHighlight);
         }},
        {"style 4, no bevel at all",
         [](CBorder3D& b) {
             b.SetStyle3D(4);
             b.SetBevelOuter(0);
         },
         [](QImage&) {}},
        {"style 6 etches round the rectangle as style 3 round the client",
         [&](CBorder3D& b) {
             b.SetStyle3D(6);
             useClientRect(b, client);
         },
         [&](QImage& e) {
             // At 15 twips per pixel the rectangle equals the client, so the etch lands exactly
             // where style 3 puts it.
             PaintOutline(e, QRect(QPoint(8, 8), QPoint(20, 15)), kShadow);
             PaintOutline(e, QRect(QPoint(9, 9), QPoint(21, 16)), kHighlight);
         }},
        {"style 7 frames the rectangle as style 4 frames the client",
         [&](CBorder3D& b) {
             // Inner bevel 1, width 1 and gap 1 give a raised ring 3 pixels out, a one-pixel gap
             // and a lowered ring 1 pixel out, which is the program's frame drawn round the
             // rectangle.
             b.SetStyle3D(7);
             b.SetBevelInner(1);
             b.SetBevelWidth(1);
             b.SetBorderWidth(1);
             useClientRect(b, client);
         },
         [&](QImage& e) { PaintProgramFrame(e, client); }},
        {"style 8 frames the inside of the rectangle",
         [&](CBorder3D& b) {
             b.SetStyle3D(8);
             b.SetBevelInner(1);
             b.SetBevelWidth(1);
             b.SetBorderWidth(1);
             useClientRect(b, inside);
         },
         [&](QImage& e) {
             // Style 8 puts the raised bevel on the rectangle's own edge and, after a one-pixel
             // gap, the lowered bevel 2 pixels inside it.
             PaintRing(e, inside, kHighlight, kShadow);
             PaintRing(e, inside.adjusted(2, 2, -2, -2), kShadow, kHighlight);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Blank({34, 30});
        ImageBorderCanvas canvas(image, BorderPalette());
        FixedClient fixed(client, &canvas);
        CBorder3D border;
        border.SetClient(&fixed);
        border.SetCanvas(&canvas);
        c.configure(border);
        // Each case gets a fresh border, image and canvas, so no drawing or setting carries over
        // from one case to the next.
        border.Refresh();

        QImage expected = Blank(image.size());
        c.expect(expected);
        EXPECT_EQ(PixelDiff(image, expected), "");
    }
}

// A new border has no client and no canvas, and style 0, so it draws nothing. Its outer bevel and
// widths are the ones the style 4 case above paints as three raised rings.
TEST(CBorder3D, StartsWithTheDocumentedValues) {
    const CBorder3D border;
    EXPECT_EQ(border.Client(), nullptr);
    EXPECT_EQ(border.Canvas(), nullptr);
    EXPECT_EQ(border.Style3D(), 0);
    EXPECT_EQ(border.BevelInner(), 0);
    EXPECT_EQ(border.BevelOuter(), 2);
    EXPECT_EQ(border.BevelWidth(), 3);
    EXPECT_EQ(border.BorderWidth(), 2);
    EXPECT_EQ(border.left(), 0);
    EXPECT_EQ(border.top(), 0);
    EXPECT_EQ(border.Width(), 0);
    EXPECT_EQ(border.Height(), 0);
    EXPECT_EQ(border.Highlight(), 0x80000014u);
    EXPECT_EQ(border.Shadow(), 0x80000010u);
    EXPECT_EQ(border.Background(), 0x8000000Fu);
    EXPECT_FALSE(border.ActOnNone());
}

TEST(CBorder3D, IgnoresValuesOutOfRange) {
    using Setter = void (CBorder3D::*)(int16_t);
    using Getter = int16_t (CBorder3D::*)() const;
    const struct {
        const char* name;
        Setter set;
        Getter get;
        int16_t before, written, after;
    } cases[] = {
        {"Style3D 9", &CBorder3D::SetStyle3D, &CBorder3D::Style3D, 4, 9, 4},
        {"Style3D -1", &CBorder3D::SetStyle3D, &CBorder3D::Style3D, 4, -1, 4},
        {"Style3D 8", &CBorder3D::SetStyle3D, &CBorder3D::Style3D, 4, 8, 8},
        {"Style3D 0", &CBorder3D::SetStyle3D, &CBorder3D::Style3D, 4, 0, 0},
        {"BevelInner 3", &CBorder3D::SetBevelInner, &CBorder3D::BevelInner, 2, 3, 2},
        {"BevelInner -1", &CBorder3D::SetBevelInner, &CBorder3D::BevelInner, 2, -1, 2},
        {"BevelInner 0", &CBorder3D::SetBevelInner, &CBorder3D::BevelInner, 2, 0, 0},
        {"BevelOuter 3", &CBorder3D::SetBevelOuter, &CBorder3D::BevelOuter, 1, 3, 1},
        {"BevelOuter -1", &CBorder3D::SetBevelOuter, &CBorder3D::BevelOuter, 1, -1, 1},
        {"BevelOuter 0", &CBorder3D::SetBevelOuter, &CBorder3D::BevelOuter, 1, 0, 0},
        {"BevelWidth 0", &CBorder3D::SetBevelWidth, &CBorder3D::BevelWidth, 2, 0, 2},
        {"BevelWidth -4", &CBorder3D::SetBevelWidth, &CBorder3D::BevelWidth, 2, -4, 2},
        {"BevelWidth 1", &CBorder3D::SetBevelWidth, &CBorder3D::BevelWidth, 2, 1, 1},
        {"BorderWidth -1", &CBorder3D::SetBorderWidth, &CBorder3D::BorderWidth, 3, -1, 3},
        {"BorderWidth 0", &CBorder3D::SetBorderWidth, &CBorder3D::BorderWidth, 3, 0, 0},
    };
    // Each setter is first given an accepted value, so a rejected write can be told apart from a
    // reset to the start value. Style3D takes 0 to 8, the bevels take 0 to 2, BevelWidth takes at
    // least 1 and BorderWidth at least 0.
    for (const auto& c : cases) {
        CBorder3D border;
        (border.*c.set)(c.before);
        (border.*c.set)(c.written);
        EXPECT_EQ((border.*c.get)(), c.after) << c.name;
    }
}

TEST(CBorder3D, RaisesNumberedErrorsWhenItCannotTellWhereToDraw) {
    const auto expectError = [](CBorder3D& border, int32_t number, const char* description) {
        try {
            border.Refresh();
            ADD_FAILURE() << "no error raised";
        } catch (const ObjectError& e) {
            EXPECT_EQ(e.Number(), number);
            EXPECT_EQ(e.Source(), "CBorder3D");
            EXPECT_EQ(e.Description(), description);
        }
    };
    for (int16_t style = 0; style <= 8; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        CBorder3D border;
        border.SetStyle3D(style);
        // With neither a client nor a canvas set, every style fails with kErrNotSet.
        expectError(border, -2147220480, "Canvas and/or Client Properties not set.");

        RecordingCanvas container;
        FixedClient client(QRect(10, 10, 10, 5), &container);
        border.SetClient(&client);
        // With only a client set, styles 4, 6, 7 and 8 refuse to take the client's container as
        // canvas and draw nothing, not even a scale-mode change. Style 5 needs the client's own
        // surface, which FixedClient::Self does not give. Styles 0 to 3 take the container.
        const bool ambiguous = style == 4 || style >= 6;
        if (ambiguous) {
            expectError(border, -2147220479, "Canvas Property ambiguous.");
            EXPECT_EQ(border.Canvas(), nullptr);
            EXPECT_TRUE(container.log.isEmpty()) << container.log.join("; ").toStdString();
        } else if (style == 5) {
            // The client is no surface of its own.
            expectError(border, -2147220480, "Canvas and/or Client Properties not set.");
        } else {
            // The container becomes the canvas, and the log holds at least the mode changes.
            border.Refresh();
            EXPECT_EQ(border.Canvas(), &container) << "the container stays the canvas";
            EXPECT_FALSE(container.log.isEmpty());
        }
    }
    EXPECT_EQ(CBorder3D::kErrNotSet, -2147220480);
    EXPECT_EQ(CBorder3D::kErrAmbiguous, -2147220479);
}

// Only a canvas is set here. Styles 6 to 8 draw from the border's rectangle and need no client.
// Style 0 needs one only when ActOnNone makes it erase round the client. Styles 1, 4 and 5 read
// the client, so they throw ObjectError.
TEST(CBorder3D, NeedsAClientOnlyWhereItReadsOne) {
    const struct {
        int16_t style;
        bool actOnNone;
        bool fails;
    } cases[] = {
        {0, false, false}, {0, true, true},   {1, false, true},  {4, false, true},
        {5, false, true},  {6, false, false}, {7, false, false}, {8, false, false},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        CBorder3D border;
        border.SetCanvas(&canvas);
        border.SetStyle3D(c.style);
        border.SetActOnNone(c.actOnNone);
        if (c.fails)
            EXPECT_THROW(border.Refresh(), ObjectError) << "style " << c.style;
        else
            EXPECT_NO_THROW(border.Refresh()) << "style " << c.style;
        // Whether the refresh throws or not, the canvas ends up in pixel mode.
        EXPECT_EQ(canvas.mode, kScalePixels);
    }
}

TEST(CBorder3D, DrawsInTwipsAndPutsTheScaleModeBack) {
    for (int16_t style = 0; style <= 8; ++style) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        RecordingCanvas canvas;
        FixedClient client(QRect(10, 10, 10, 5), &canvas);
        CBorder3D border;
        border.SetClient(&client);
        border.SetCanvas(&canvas);
        border.SetStyle3D(style);
        border.Refresh();
        EXPECT_EQ(canvas.mode, kScalePixels);
        ASSERT_GE(canvas.log.size(), 2);
        // The log opens with the switch to twips (mode 1) and ends with the switch back to pixels
        // (mode 3). Every drawing call between them must run in twips.
        EXPECT_EQ(canvas.log.front(), "mode 1");
        EXPECT_EQ(canvas.log.back(), "mode 3");
        for (qsizetype i = 1; i + 1 < canvas.log.size(); ++i)
            EXPECT_TRUE(canvas.log[i].endsWith("in mode 1")) << canvas.log[i].toStdString();
        if (style == 0) {
            EXPECT_EQ(canvas.log.size(), 2) << "style 0 draws nothing";
        }
    }

    // Style 8 with no client still draws from its zero rectangle, so the first Line call throws.
    // The exception reaches the caller, and the canvas is still put back to pixels.
    RecordingCanvas failing;
    failing.throwOnDraw = true;
    CBorder3D border;
    border.SetCanvas(&failing);
    border.SetStyle3D(8);
    EXPECT_THROW(border.Refresh(), std::runtime_error);
    EXPECT_EQ(failing.mode, kScalePixels) << "restored even when drawing fails";
}

TEST(CBorder3D, DrawsNothingThatDoesNotFitSixteenBits) {
    const struct {
        const char* name;
        QRect client;
        int16_t style, left, width;
    } cases[] = {
        {"rectangle running past 32767 twips", {}, 7, 32000, 2000},
        {"rectangle starting at the 16-bit edge", {}, 6, -32768, 100},
        {"client beyond 32767 twips", QRect(2500, 10, 10, 5), 4, 0, 0},
    };
    // Each ring would fall outside the int16_t range of the canvas calls: a rectangle of 32000
    // plus 2000 twips, a rectangle starting at -32768, and a client at pixel 2500, which reads as
    // 37500 twips in twips mode. In each case the border draws nothing and only switches the mode
    // and back.
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        // The first two cases use an empty QRect for the client, because styles 6 and 7 draw from
        // the rectangle instead.
        FixedClient client(c.client, &canvas);
        CBorder3D border;
        border.SetClient(&client);
        border.SetCanvas(&canvas);
        border.SetStyle3D(c.style);
        border.SetLeft(c.left);
        border.SetWidth(c.width);
        border.SetHeight(300);
        border.Refresh();
        EXPECT_EQ(canvas.log, QStringList({"mode 1", "mode 3"})) << c.name;
    }
}
