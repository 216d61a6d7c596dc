// SPDX-License-Identifier: MIT
// The error map: log10 of the relative error of the tan/cot denominator
// against MPFR (the denominator the parity of the reduction's multiple
// picks), for _ctansl, the direct cosh 2y +- cos 2x and the identity
// 2 (sinh^2 y + cos^2 x | sin^2 x).  The plane Re z in [0, pi],
// Im z in [-1, 1] shows where each method loses digits; the panels around
// the poles 0, pi/2 and pi, with the distance on a log scale, show how the
// error grows as z nears each pole.  Each cell is the largest error of
// SUB x SUB points inside it.

#include "map.h"
#include "measure.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace velmar_accuracy {

namespace {

using velmar_oracle::Exact;

constexpr double PI = 0x1.921fb54442d18p+1;       // 3.141592653589793
constexpr double HALF_PI = 0x1.921fb54442d18p+0;  // 1.5707963267948966

constexpr int PLANE_W = 192;
constexpr int PLANE_H = 96;
constexpr int PLANE_PX = 2;
// Around a pole: log10 of the distance from POLE_LO to 0 across, the
// angle from the real axis on the right (0) over the top to the left (pi).
constexpr int POLE_W = 128;
constexpr int POLE_H = 48;
constexpr int POLE_PX = 3;
constexpr double POLE_LO = -16.0;
constexpr int SUB = 2;
const double POLES[3] = {0.0, HALF_PI, PI};
const char *const POLE_NAMES[3] = {"z = 0 (cot)", "z = \xcf\x80/2 (tan)", "z = \xcf\x80 (cot)"};
const char *const METHOD_NAMES[METHODS] = {"_ctansl: the power series",
                                           "direct: cosh 2y \xc2\xb1 cos 2x",
                                           "identity: 2(sinh\xc2\xb2y + cos\xc2\xb2x | "
                                           "sin\xc2\xb2x)"};

// The colour scale, in decades: 1e-17 and below take the lowest colour,
// 1 and above the highest, in half decades.
constexpr double SCALE_LO = -17.0;
constexpr double SCALE_HI = 0.0;
constexpr int SCALE_STEPS = 34;

double log_error(double rel) { return rel > 0 ? std::log10(rel) : -INFINITY; }

// The relative errors of the three methods at a, into the running maxima.
void cell_point(Arg a, double (&worst)[METHODS])
{
    Exact e;
    Denominators d = true_denominator(e, a);
    const double values[METHODS] = {d.kernel, d.direct, d.identity};
    for (int k = 0; k < METHODS; ++k)
        worst[k] = std::fmax(worst[k], e.relative(values[k]));
}

// One grid: point(i + s, j + t) gives the argument at fractional cell
// coordinates; the largest errors of each cell go to grids, the largest of
// all to max.
template <class Point>
void measure_grid(int w, int h, Point point, std::vector<double> (&grids)[METHODS],
                  double (&max)[METHODS])
{
    for (int k = 0; k < METHODS; ++k)
        grids[k].assign(static_cast<std::size_t>(w) * h, 0.0);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            double worst[METHODS] = {0, 0, 0};
            for (int s = 0; s < SUB; ++s)
                for (int t = 0; t < SUB; ++t)
                    cell_point(point(i + (s + 0.5) / SUB, j + (t + 0.5) / SUB), worst);
            for (int k = 0; k < METHODS; ++k) {
                grids[k][static_cast<std::size_t>(j) * w + i] = log_error(worst[k]);
                max[k] = std::fmax(max[k], worst[k]);
            }
        }
    }
}

// The colour step of a log10 error: 0 .. SCALE_STEPS - 1, clamped before
// the conversion (an exact result has the log10 -inf).
int colour_step(double lg)
{
    double f = std::floor((lg - SCALE_LO) / (SCALE_HI - SCALE_LO) * SCALE_STEPS);
    if (!(f >= 0))
        return 0;
    if (f > SCALE_STEPS - 1)
        return SCALE_STEPS - 1;
    return static_cast<int>(f);
}

// The colour of step k: a dark-violet to blue to green to yellow ramp,
// linear between five anchors, and red for the top step (relative error
// from 10^-0.5 up: no correct digit).
std::string colour(int k)
{
    if (k == SCALE_STEPS - 1)
        return "#d7191c";
    static const int anchors[5][3] = {
        {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    double f = (k + 0.5) / (SCALE_STEPS - 1) * 4.0;
    int a = static_cast<int>(f);
    if (a > 3)
        a = 3;
    double w = f - a;
    char buf[8];
    int rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(std::lround(anchors[a][c] * (1 - w) + anchors[a + 1][c] * w));
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

struct Tick {
    double at;  // 0 .. 1 along the axis
    std::string label;
};

// One panel of w x h cells, px pixels each: one path per colour, runs of
// equal colour along a row merged into one stroke a cell high; the frame,
// the title and the ticks of both axes.
void svg_panel(std::string &out, const std::vector<double> &cells, int w, int h, int px, int x0,
               int y0, const std::string &title, const std::vector<Tick> &xt,
               const std::vector<Tick> &yt)
{
    std::vector<std::string> paths(SCALE_STEPS);
    for (int j = 0; j < h; ++j) {
        int i = 0;
        while (i < w) {
            int k = colour_step(cells[static_cast<std::size_t>(j) * w + i]);
            int len = 1;
            while (i + len < w && colour_step(cells[static_cast<std::size_t>(j) * w + i + len]) == k)
                ++len;
            paths[k] += "M" + std::to_string(i) + " " + std::to_string(j) + ".5h" +
                        std::to_string(len);
            i += len;
        }
    }
    const int pw = w * px, ph = h * px;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" class=\"title\" text-anchor=\"middle\">%s</text>\n"
                  "<g transform=\"translate(%d %d) scale(%d)\" shape-rendering=\"crispEdges\">\n",
                  x0 + pw / 2, y0 - 8, title.c_str(), x0, y0, px);
    out += buf;
    for (int k = 0; k < SCALE_STEPS; ++k)
        if (!paths[k].empty())
            out += "<path fill=\"none\" stroke-width=\"1\" stroke=\"" + colour(k) + "\" d=\"" +
                   paths[k] + "\"/>\n";
    out += "</g>\n";
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
                  "stroke=\"#000\"/>\n",
                  x0, y0, pw, ph);
    out += buf;
    for (const Tick &t : xt) {
        double x = x0 + pw * t.at;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#000\"/>"
                      "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                      x, y0 + ph, x, y0 + ph + 4, x, y0 + ph + 16, t.label.c_str());
        out += buf;
    }
    for (const Tick &t : yt) {
        double y = y0 + ph * t.at;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#000\"/>"
                      "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n",
                      x0 - 4, y, x0, y, x0 - 6, y + 4, t.label.c_str());
        out += buf;
    }
}

// 10 to the power d, with a raised exponent.
std::string power_of_ten(int d)
{
    return "10<tspan dy=\"-5\" font-size=\"9\">" + std::string(d < 0 ? "\xe2\x88\x92" : "") +
           std::to_string(d < 0 ? -d : d) + "</tspan>";
}

// The colour bar: one rectangle per step, labelled every second decade.
void svg_legend(std::string &out, int x0, int y0, int h)
{
    char buf[512];
    const int bw = 18;
    for (int k = 0; k < SCALE_STEPS; ++k) {
        double y = y0 + h - (k + 1) * static_cast<double>(h) / SCALE_STEPS;
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%d\" y=\"%.2f\" width=\"%d\" height=\"%.2f\" fill=\"%s\"/>\n", x0,
                      y, bw, static_cast<double>(h) / SCALE_STEPS + 0.3, colour(k).c_str());
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
                  "stroke=\"#000\"/>\n"
                  "<text x=\"%d\" y=\"%d\" class=\"axis\">relative error</text>\n",
                  x0, y0, bw, h, x0 - 20, y0 - 12);
    out += buf;
    for (int d = static_cast<int>(SCALE_LO); d <= static_cast<int>(SCALE_HI); d += 1) {
        if ((d - static_cast<int>(SCALE_HI)) % 2 != 0)
            continue;
        double y = y0 + h - (d - SCALE_LO) / (SCALE_HI - SCALE_LO) * h;
        std::string label = d == 0 ? "\xe2\x89\xa5 1" : power_of_ten(d);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#000\"/>"
                      "<text x=\"%d\" y=\"%.1f\">%s</text>\n",
                      x0 + bw, y, x0 + bw + 4, y, x0 + bw + 7, y + 4, label.c_str());
        out += buf;
    }
}

std::vector<Tick> plane_x_ticks()
{
    return {{0, "0"}, {0.25, "\xcf\x80/4"}, {0.5, "\xcf\x80/2"}, {0.75, "3\xcf\x80/4"},
            {1, "\xcf\x80"}};
}

std::vector<Tick> plane_y_ticks()
{
    return {{0, "1"}, {0.5, "0"}, {1, "\xe2\x88\x92" "1"}};
}

std::vector<Tick> pole_x_ticks()
{
    std::vector<Tick> t;
    for (int d = static_cast<int>(POLE_LO); d <= 0; d += 4)
        t.push_back({(d - POLE_LO) / -POLE_LO, power_of_ten(d)});
    return t;
}

std::vector<Tick> pole_y_ticks()
{
    return {{0, "\xcf\x80"}, {0.5, "\xcf\x80/2"}, {1, "0"}};
}

std::string max_text(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
}

}  // namespace

Map error_map(bool progress)
{
    Map m;
    if (progress)
        std::fprintf(stderr, "\rvelmar accuracy: error map, the plane\033[K");
    measure_grid(
        PLANE_W, PLANE_H,
        [](double i, double j) {
            return Arg{i * PI / PLANE_W, 1.0 - j * 2.0 / PLANE_H};
        },
        m.plane, m.plane_max);
    for (int p = 0; p < 3; ++p) {
        if (progress)
            std::fprintf(stderr, "\rvelmar accuracy: error map, pole %d of 3\033[K", p + 1);
        double c = POLES[p];
        measure_grid(
            POLE_W, POLE_H,
            [c](double i, double j) {
                double rho = std::pow(10.0, POLE_LO * (1.0 - i / POLE_W));
                double theta = PI * (1.0 - j / POLE_H);
                return Arg{c + rho * std::cos(theta), rho * std::sin(theta)};
            },
            m.pole[p], m.pole_max[p]);
    }
    return m;
}

// The picture, laid out in a width x height frame of user units; the
// viewBox and the 100% size let it scale to the window or page that shows
// it, keeping its proportions.
bool write_svg(std::FILE *f, const Map &m)
{
    const int left = 70, top = 96, gap = 70;
    const int col_w = PLANE_W * PLANE_PX;  // = POLE_W * POLE_PX
    const int plane_h = PLANE_H * PLANE_PX, pole_h = POLE_H * POLE_PX;
    const int poles_top = top + plane_h + 90, pole_gap = 56;
    const int legend_x = left + 3 * col_w + 2 * gap + 30;
    const int width = legend_x + 90;
    const int poles_bottom = poles_top + 3 * (pole_h + pole_gap) - pole_gap;
    const int height = poles_bottom + 92;
    std::string out;
    char buf[2048];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%%\" height=\"100%%\" "
                  "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
                  "<style>.title{font-size:13px;font-weight:bold}.axis{font-size:13px}"
                  ".note{font-size:12px;fill:#333}</style>\n"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
                  "<text x=\"%d\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Relative error "
                  "of the tan/cot denominator cosh(2 Im z) \xc2\xb1 cos(2 Re z) against MPFR, "
                  "three ways of computing it</text>\n"
                  "<text x=\"%d\" y=\"44\" class=\"note\">Each point takes the denominator that "
                  "the parity of the reduction's multiple picks: cot for Re z below \xcf\x80/4 "
                  "and above 3\xcf\x80/4, tan between. Each cell is the largest error of %d "
                  "points in it.</text>\n"
                  "<text x=\"%d\" y=\"62\" class=\"note\">Red: relative error 10<tspan dy=\"-5\" "
                  "font-size=\"9\">\xe2\x88\x92" "0.5</tspan><tspan dy=\"5\"> or more, no "
                  "correct digit.</tspan></text>\n",
                  width, height, left, left, SUB * SUB, left);
    out += buf;
    for (int k = 0; k < METHODS; ++k) {
        int x0 = left + k * (col_w + gap);
        svg_panel(out, m.plane[k], PLANE_W, PLANE_H, PLANE_PX, x0, top,
                  std::string(METHOD_NAMES[k]) + " (max " + max_text(m.plane_max[k]) + ")",
                  plane_x_ticks(), plane_y_ticks());
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\">Re z</text>\n"
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\" "
                  "transform=\"rotate(-90 %d %d)\">Im z</text>\n",
                  left + col_w / 2, top + plane_h + 34, left - 40, top + plane_h / 2, left - 40,
                  top + plane_h / 2);
    out += buf;
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" class=\"axis\" font-weight=\"bold\">Near the poles: "
                  "z = pole + \xcf\x81 e<tspan dy=\"-5\" font-size=\"9\">i\xce\xb8</tspan>"
                  "<tspan dy=\"5\">, \xcf\x81 across on a log scale, \xce\xb8 from 0 (right of "
                  "the pole) over \xcf\x80/2 (above it) to \xcf\x80 (left of it)</tspan></text>\n",
                  left, poles_top - 40);
    out += buf;
    for (int p = 0; p < 3; ++p) {
        int y0 = poles_top + p * (pole_h + pole_gap);
        for (int k = 0; k < METHODS; ++k) {
            int x0 = left + k * (col_w + gap);
            svg_panel(out, m.pole[p][k], POLE_W, POLE_H, POLE_PX, x0, y0,
                      std::string(POLE_NAMES[p]) + ", " +
                          (k == SERIES ? "_ctansl" : k == DIRECT ? "direct" : "identity") +
                          " (max " + max_text(m.pole_max[p][k]) + ")",
                      pole_x_ticks(), pole_y_ticks());
        }
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\" "
                      "transform=\"rotate(-90 %d %d)\">\xce\xb8</text>\n",
                      left - 40, y0 + pole_h / 2, left - 40, y0 + pole_h / 2);
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\">\xcf\x81 = "
                  "|z \xe2\x88\x92 pole|</text>\n"
                  "<text x=\"%d\" y=\"%d\" class=\"note\">The reduction removes n(DP1+DP2+DP3), "
                  "short of n\xcf\x80 by n\xc2\xb7" "1.22e-16: at the poles \xcf\x80/2 (n = 1) "
                  "and \xcf\x80 (n = 2) the series' relative error grows like "
                  "n\xc2\xb7" "1.22e-16/\xcf\x81 and reaches 1 at the pole;</text>\n"
                  "<text x=\"%d\" y=\"%d\" class=\"note\">at 0 (n = 0) it stays a few ulps. "
                  "The direct formula fails at every pole, like "
                  "10<tspan dy=\"-5\" font-size=\"9\">\xe2\x88\x92" "16</tspan><tspan dy=\"5\">/"
                  "\xcf\x81\xc2\xb2.</tspan></text>\n",
                  left + col_w / 2, poles_bottom + 34, left, poles_bottom + 60, left,
                  poles_bottom + 76);
    out += buf;
    svg_legend(out, legend_x, top, poles_bottom - top);
    out += "</svg>\n";

    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace velmar_accuracy
