/*
 * Turns a CityDesc into plain data: boxes, loose props, water volumes, road maps and spawn lists.
 * GenerateCity lays the ground, streets and crossings from the street lines, then makes one pass
 * over the sectors for buildings, yards and props; BuildMap derives both road maps from the same
 * street lines. One random generator runs through the sector pass, so adding, removing or
 * reordering a draw changes what is placed after it. The road maps draw no random numbers, and a
 * spawn list holds indices into the map built by the same BuildMap call.
 */
#include "content/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "city/RoadGraph.h"
#include "engine/math/Random.h"
#include "engine/persist/ObjectJson.h"

namespace content {
using engine::Color;
using engine::Vector3;

namespace {

// CityDesc::Problem() counts the same 0.5 when it checks that the lanes fit in half a street, so
// the two must change together.
constexpr float kCarSpacer = 0.5f;       // half the median
constexpr float kSidewalkSpacer = 0.5f;  // walkers keep right of the sidewalk's middle

struct Piece {
    const char* layer;
    const char* tag;
    Color color;
    bool collider;
};

// These are starting values: GenerateCity overrides the colour of buildings and props, and the
// layer of low buildings. Crossings get no collider because they are paint on a street slab that
// already has one.
Piece PieceOf(CityPieceKind kind) {
    switch (kind) {
        case CityPieceKind::Ground: return {"Terrain", "Untagged", Color(0.36f, 0.45f, 0.31f), true};
        case CityPieceKind::Seabed: return {"Terrain", "Untagged", Color(0.32f, 0.30f, 0.24f), true};
        case CityPieceKind::Street: return {"Terrain", "Untagged", Color(0.19f, 0.19f, 0.21f), true};
        case CityPieceKind::Sidewalk: return {"Terrain", "Untagged", Color(0.62f, 0.61f, 0.58f), true};
        case CityPieceKind::Crossing: return {"Terrain", "Untagged", Color(0.78f, 0.78f, 0.76f), false};  // lit, still below white
        case CityPieceKind::Quay: return {"Terrain", "Untagged", Color(0.52f, 0.47f, 0.41f), true};
        case CityPieceKind::Building: return {"ComplexStaticObject", "Untagged", Color(0.7f, 0.66f, 0.6f), true};
        case CityPieceKind::ClimbWall: return {"ComplexStaticObject", "Untagged", Color(0.56f, 0.30f, 0.24f), true};
        case CityPieceKind::ObstacleLow: return {"SimpleStaticObject", "Untagged", Color(0.85f, 0.55f, 0.15f), true};
        case CityPieceKind::ObstacleMedium: return {"SimpleStaticObject", "Untagged", Color(0.80f, 0.70f, 0.20f), true};
        case CityPieceKind::Prop: return {"SimpleStaticObject", "Untagged", Color(0.4f, 0.4f, 0.4f), true};
    }
    return {"Default", "Untagged", Color(1, 0, 1), true};
}

// An axis-aligned rectangle on the ground.
struct Rect2 {
    float x0, z0, x1, z1;
    float W() const { return x1 - x0; }
    float D() const { return z1 - z0; }
};

// y0 is the underside, not the middle: the ground, with y0 = -1 and height 1, gets its centre at
// -0.5 and its top at 0.
CityBox MakeBox(std::string name, CityPieceKind kind, const Rect2& r, float y0, float height) {
    Piece p = PieceOf(kind);
    CityBox b;
    b.name = std::move(name);
    b.kind = kind;
    b.center = Vector3((r.x0 + r.x1) * 0.5f, y0 + height * 0.5f, (r.z0 + r.z1) * 0.5f);
    b.size = Vector3(r.W(), height, r.D());
    b.layer = p.layer;
    b.tag = p.tag;
    b.color = p.color;
    b.collider = p.collider;
    return b;
}

// GenerateCity picks an entry with the literal bounds 0 and 6, so adding or removing a colour
// means changing that 6 too.
const Color kFacades[] = {Color(0.78f, 0.74f, 0.66f), Color(0.62f, 0.66f, 0.72f), Color(0.70f, 0.52f, 0.42f),
                          Color(0.55f, 0.58f, 0.52f), Color(0.82f, 0.80f, 0.76f), Color(0.45f, 0.48f, 0.55f)};

struct PropShape {
    const char* name;
    Vector3 size;
    Color color;
};
// The draw in GenerateCity uses the literal bounds 0 and 4, which must follow the length of this
// table.
const PropShape kProps[] = {{"Bench", Vector3(1.8f, 0.5f, 0.6f), Color(0.45f, 0.30f, 0.18f)},
                            {"Bin", Vector3(0.6f, 1.0f, 0.6f), Color(0.20f, 0.42f, 0.25f)},
                            {"Lamp", Vector3(0.25f, 5.0f, 0.25f), Color(0.15f, 0.15f, 0.17f)},
                            {"Crate", Vector3(1.0f, 1.0f, 1.0f), Color(0.66f, 0.52f, 0.32f)}};

// Road-map assembly through the authoring graph: a node per point, keyed by position so that
// shared ends are one node, built by the road-map builder and numbered in the order the nodes were
// made (the stored maps and the spawn lists rely on that numbering).
class MapBuilder {
public:
    MapBuilder(int lineCount, float spacer) : lineCount_(lineCount), spacer_(spacer) {}

    // Finds or makes the node at p. Coordinates are rounded to hundredths, so x = 12.341 and x =
    // 12.344 both give 1234 and share a node, which keeps the position it was first given. Height
    // is not part of the key, so points above one another would merge.
    int Point(const Vector3& p) {
        auto key = std::make_pair(static_cast<long>(std::lround(p.x * 100)), static_cast<long>(std::lround(p.z * 100)));
        if (auto it = index_.find(key); it != index_.end()) return it->second;
        auto node = std::make_shared<Node>();
        node->Position = p;
        node->LineCount = lineCount_;
        nodes_.push_back(node);
        int i = static_cast<int>(nodes_.size()) - 1;
        index_[key] = i;
        return i;
    }
    // Links a to b both ways, with points between them so that no link is longer than the
    // traffic's limit (the builder would split it otherwise, into other pieces); returns the inner
    // points.
    std::vector<int> Segment(const Vector3& a, const Vector3& b) {
        // The small tolerance stops rounding error from adding a piece to an exact multiple: 100 /
        // 50 gives 2 pieces, while 83 / 50 = 1.66 rounds up to 2 pieces of 41.5. The minimum of 1
        // covers a zero length, where Link then does nothing.
        int pieces = std::max(1, static_cast<int>(std::ceil((b - a).Magnitude() / kRoadMapMaxLink - 1e-4f)));
        std::vector<int> inner;
        int prev = Point(a);
        for (int k = 1; k <= pieces; ++k) {
            // The last step uses b itself rather than an interpolated point, so rounding cannot
            // miss the node that neighbouring segments share.
            int next = k == pieces ? Point(b) : Point(a + (b - a) * (static_cast<float>(k) / static_cast<float>(pieces)));
            if (k < pieces) inner.push_back(next);
            Link(prev, next);
            prev = next;
        }
        return inner;
    }
    // The node indices returned by Point and Segment end up in the spawn lists, so the built
    // points must be put back into node order before they are copied out. The order is asked of
    // the same builder that prebuilt the points, and entries of -1 are dropped before it is used
    // for reordering.
    RoadMapData Take() {
        RoadMapPreprocessor::CureNodes(nodes_);
        RoadMapPreprocessor builder;
        std::vector<RoadMapPoint> built = builder.PrebuildRoadPoints(nodes_);
        std::vector<int> order = builder.NodePointIndices(nodes_);
        std::erase(order, -1);
        RoadMapData map;
        for (const RoadMapPoint& p : ReorderRoadMap(built, order)) {
            RoadPointData rp;
            rp.Point = {p.Point.x, p.Point.y, p.Point.z};
            rp.LineCount = p.LineCount;
            rp.SpeedLimit = p.SpeedLimit;
            for (const RoadMapLink& l : p.links) rp.links.push_back({l.index, l.SpacerLineWidth});
            map.m_Details.push_back(std::move(rp));
        }
        return map;
    }

private:
    // Each direction is looked up before it is added, so laying the same segment twice leaves one
    // link each way. Equal indices are skipped so that no node links to itself.
    void Link(int a, int b) {
        if (a == b) return;
        auto link = [&](int from, int to) {
            if (!NodeHelper::FindLink(nodes_[static_cast<size_t>(from)]->NodeLinks, nodes_[static_cast<size_t>(to)].get()))
                nodes_[static_cast<size_t>(from)]->NodeLinks.push_back({nodes_[static_cast<size_t>(to)], spacer_});
        };
        link(a, b);
        link(b, a);
    }

    int lineCount_;
    float spacer_;
    std::vector<std::shared_ptr<Node>> nodes_;
    // Values are positions in nodes_, which stay valid because nodes are only ever appended.
    std::map<std::pair<long, long>, int> index_;
};

// Streets lie on inner borders only: ten sectors of 100 units give nine lines from -400 to 400,
// and none along the city's edge. The same values serve as x and as z.
std::vector<float> StreetLines(const CityDesc& d) {
    std::vector<float> lines;
    float h = d.sectorSize * static_cast<float>(d.sectorLineCount) * 0.5f;
    for (int k = 1; k < d.sectorLineCount; ++k) lines.push_back(-h + d.sectorSize * static_cast<float>(k));
    return lines;
}

// A null spawns means the caller wants the map alone. Otherwise it receives the inner points of
// the segments passed to keep, which lie between crossroads.
RoadMapData BuildMap(const CityDesc& d, const std::vector<float>& lines, bool sidewalks, std::vector<int32_t>* spawns) {
    MapBuilder b(sidewalks ? 1 : d.lanesPerDirection, sidewalks ? kSidewalkSpacer : kCarSpacer);
    auto keep = [&](const std::vector<int>& inner) {
        if (spawns) spawns->insert(spawns->end(), inner.begin(), inner.end());
    };
    const size_t m = lines.size();
    if (!sidewalks) {
        // Making the crossroads first gives them the lowest indices, row by row: crossroad (i, j)
        // is j * m + i, so nine lines fill 0 to 80 and mid-block points start at 81.
        for (size_t j = 0; j < m; ++j)
            for (size_t i = 0; i < m; ++i) b.Point(Vector3(lines[i], 0, lines[j]));
        for (size_t j = 0; j < m; ++j)
            for (size_t i = 0; i + 1 < m; ++i) {
                keep(b.Segment(Vector3(lines[i], 0, lines[j]), Vector3(lines[i + 1], 0, lines[j])));
                // The same pair of loops covers the other direction by swapping roles: j now picks
                // the x line and i steps along z. A 100 unit stretch has one inner point, at its
                // middle; stretches of 50 or less have none and so add no spawn.
                keep(b.Segment(Vector3(lines[j], 0, lines[i]), Vector3(lines[j], 0, lines[i + 1])));
            }
        return b.Take();
    }
    // Four corners around every crossroad, joined by zebra crossings, and sidewalks between the
    // corners of neighbouring crossroads.
    const float c = d.streetWidth * 0.5f + d.sidewalkWidth * 0.5f;
    // The top of the sidewalk slabs that GenerateCity lays.
    const float y = 0.15f;
    auto corner = [&](size_t i, size_t j, int sx, int sz) {
        return Vector3(lines[i] + static_cast<float>(sx) * c, y, lines[j] + static_cast<float>(sz) * c);
    };
    for (size_t j = 0; j < m; ++j)
        for (size_t i = 0; i < m; ++i) {
            // The inner points of these segments are not passed to keep, so walkers do not spawn
            // on a crossing.
            b.Segment(corner(i, j, -1, -1), corner(i, j, 1, -1));
            b.Segment(corner(i, j, -1, 1), corner(i, j, 1, 1));
            b.Segment(corner(i, j, -1, -1), corner(i, j, -1, 1));
            b.Segment(corner(i, j, 1, -1), corner(i, j, 1, 1));
        }
    for (size_t j = 0; j < m; ++j)
        for (size_t i = 0; i + 1 < m; ++i)
            for (int s : {-1, 1}) {
                // Joins the facing corners of two neighbouring crossroads, once for each side of
                // the street. With default sizes this is 100 - 2 * 8.5 = 83 units.
                keep(b.Segment(corner(i, j, 1, s), corner(i + 1, j, -1, s)));
                keep(b.Segment(corner(j, i, s, 1), corner(j, i + 1, s, -1)));
            }
    return b.Take();
}

}  // namespace

// Props are stored apart from the other boxes, so the kind decides which list is searched.
size_t CityLayout::Count(CityPieceKind kind) const {
    const auto& list = kind == CityPieceKind::Prop ? props : boxes;
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const CityBox& b) { return b.kind == kind; }));
}

RoadMapData BuildCarRoadMap(const CityDesc& desc, const std::vector<float>& streetLines) {
    return BuildMap(desc, streetLines, false, nullptr);
}

RoadMapData BuildPedestrianRoadMap(const CityDesc& desc, const std::vector<float>& streetLines) {
    return BuildMap(desc, streetLines, true, nullptr);
}

// Expects a description that passes Problem(); it does not check again, and it divides by values
// such as buildingsPerSide.
CityLayout GenerateCity(const CityDesc& descIn) {
    CityLayout city;
    city.desc = descIn;
    const CityDesc& d = city.desc;
    // d refers to city.desc, so ports filled in here are also visible through d.
    if (d.ports.empty()) city.desc.ports = CityDesc::BuiltInDefault().ports;
    engine::RandomGenerator rng(d.seed);
    const float h = city.HalfExtent();
    const float s = d.sectorSize;
    const int n = d.sectorLineCount;
    const float rw = d.streetWidth * 0.5f;
    const float sw = d.sidewalkWidth;
    const float quay = -h + d.harbourWidth;  // the water's edge (z)
    city.streetLines = StreetLines(d);

    // Ground: land, and below the water the harbour's bed.
    city.boxes.push_back(MakeBox("Ground", CityPieceKind::Ground, {-h, quay, h, h}, -1, 1));
    if (d.harbourWidth > 0) {
        city.boxes.push_back(MakeBox("Seabed", CityPieceKind::Seabed, {-h, -h, h, quay}, -d.waterDepth - 1, 1));
        // Walls of the basin, so nothing walks off the quay into the void under the land.
        city.boxes.push_back(MakeBox("QuayWall", CityPieceKind::Quay, {-h, quay - 0.5f, h, quay}, -d.waterDepth, d.waterDepth));
        WaterVolume w;
        // With a depth of 4 the centre is at -2.25 and the height is 3.5, so the water spans -4 to
        // -0.5: it rests on the seabed and its surface stays half a unit below the land.
        w.center = Vector3(0, -d.waterDepth * 0.5f - 0.25f, (-h + quay) * 0.5f);
        w.size = Vector3(2 * h, d.waterDepth - 0.5f, d.harbourWidth);
        city.water.push_back(w);
    }
    // Streets (a thin asphalt slab over the ground) and zebra crossings (the stripes are drawn on
    // the crossing's rectangle, across its long side: see CityBuilder).
    for (size_t k = 0; k < city.streetLines.size(); ++k) {
        float a = city.streetLines[k];
        city.boxes.push_back(MakeBox("Street_X" + std::to_string(k), CityPieceKind::Street, {a - rw, quay, a + rw, h}, 0, 0.02f));
        city.boxes.push_back(MakeBox("Street_Z" + std::to_string(k), CityPieceKind::Street, {-h, a - rw, h, a + rw}, 0, 0.02f));
    }
    for (float ax : city.streetLines)
        for (float az : city.streetLines)
            for (int side : {-1, 1}) {
                // Each crossing is 3 units deep and starts at the kerb line of the street beside
                // it: with rw = 7 it covers 7 to 10 from the centre. Its middle, 8.5, matches the
                // walkers' corner offset in BuildMap while sidewalks are 3 wide.
                float o = static_cast<float>(side) * (rw + 1.5f);
                city.boxes.push_back(MakeBox("Crossing", CityPieceKind::Crossing, {ax - rw, az + o - 1.5f, ax + rw, az + o + 1.5f}, 0.02f, 0.01f));
                city.boxes.push_back(MakeBox("Crossing", CityPieceKind::Crossing, {ax + o - 1.5f, az - rw, ax + o + 1.5f, az + rw}, 0.02f, 0.01f));
            }

    // Blocks: a raised sidewalk slab per sector, a ring of buildings round a yard on it.
    for (int kz = 0; kz < n; ++kz)
        for (int kx = 0; kx < n; ++kx) {
            const std::string id = std::to_string(kx + kz * n);
            Rect2 cell{-h + s * static_cast<float>(kx), -h + s * static_cast<float>(kz), -h + s * static_cast<float>(kx + 1),
                       -h + s * static_cast<float>(kz + 1)};
            // Half a street is cut off only where a street runs; outer sides reach the city's
            // edge. The south side is then held at the quay, so the default first row spans z from
            // -440 to -407.
            Rect2 slab = cell;
            if (kx > 0) slab.x0 += rw;
            if (kx < n - 1) slab.x1 -= rw;
            if (kz > 0) slab.z0 += rw;
            if (kz < n - 1) slab.z1 -= rw;
            slab.z0 = std::max(slab.z0, quay);
            const bool harbourRow = slab.z0 >= quay && cell.z0 < quay;
            city.boxes.push_back(MakeBox("Block_" + id, harbourRow ? CityPieceKind::Quay : CityPieceKind::Sidewalk, slab, 0, 0.15f));
            // The harbour row leaves 12 units open along the water instead of a sidewalk's width.
            Rect2 lot{slab.x0 + sw, slab.z0 + (harbourRow ? 12.0f : sw), slab.x1 - sw, slab.z1 - sw};
            // Skips the props as well as the buildings, so such a block is a bare slab.
            if (lot.W() < 8 || lot.D() < 8) continue;

            const int g = d.buildingsPerSide;
            const float cw = lot.W() / static_cast<float>(g), cd = lot.D() / static_cast<float>(g);
            // Falls from 1 at the city's centre to 0.4 at a distance of h and stays there beyond
            // it, so towers gather in the middle.
            const float centreFactor = 1.0f - 0.6f * std::min(1.0f, std::hypot(cell.x0 + s * 0.5f, cell.z0 + s * 0.5f) / h);
            for (int gz = 0; gz < g; ++gz)
                for (int gx = 0; gx < g; ++gx) {
                    // From three buildings per side up, only the outer ring is built; with three,
                    // the single middle cell stays open and eight buildings remain.
                    if (g >= 3 && gx > 0 && gx < g - 1 && gz > 0 && gz < g - 1) continue;  // the yard
                    Rect2 foot{lot.x0 + cw * static_cast<float>(gx), lot.z0 + cd * static_cast<float>(gz),
                               lot.x0 + cw * static_cast<float>(gx + 1), lot.z0 + cd * static_cast<float>(gz + 1)};
                    foot.x0 += rng.Range(0.5f, 2.5f);
                    foot.x1 -= rng.Range(0.5f, 2.5f);
                    foot.z0 += rng.Range(0.5f, 2.5f);
                    foot.z1 -= rng.Range(0.5f, 2.5f);
                    // Multiplying two draws favours low houses. Draws of 0.5 and 0.5 with a factor
                    // of 1 give 6 + 54 * 0.25 * 1.6 = 27.6; two draws near 1 would pass 90, hence
                    // the clamp to the maximum.
                    float height = d.buildingMinHeight +
                                   (d.buildingMaxHeight - d.buildingMinHeight) * rng.Value() * rng.Value() * centreFactor * 1.6f;
                    height = std::clamp(height, d.buildingMinHeight, d.buildingMaxHeight);
                    CityBox b = MakeBox("Building_" + id + "_" + std::to_string(gx + gz * g), CityPieceKind::Building, foot, 0.15f, height);
                    // Small houses: the cheap static layer, and the camera looks through them rather
                    // than pressing in against a low roof between it and the player.
                    if (height < 15) b.layer = "SimpleStaticObject", b.seeThrough = true;
                    b.color = kFacades[rng.Range(0, 6)];
                    city.boxes.push_back(b);
                }
            // The yard: climbable walls and things to vault over.
            if (g >= 3) {
                Rect2 yard{lot.x0 + cw + 3, lot.z0 + cd + 3, lot.x1 - cw - 3, lot.z1 - cd - 3};
                if (yard.W() > 6 && yard.D() > 6) {
                    // The margin keeps a whole piece inside the yard: a wall reaches 3 units from
                    // its centre, an obstacle 1.2. The test for more than 6 units above keeps the
                    // range from being empty at margin 3.
                    auto spot = [&](float margin) {
                        return Vector3(rng.Range(yard.x0 + margin, yard.x1 - margin), 0, rng.Range(yard.z0 + margin, yard.z1 - margin));
                    };
                    for (int w = 0; w < d.climbWallsPerBlock; ++w) {
                        Vector3 p = spot(3);
                        bool alongX = rng.Value() < 0.5f;
                        Rect2 r = alongX ? Rect2{p.x - 3, p.z - 0.3f, p.x + 3, p.z + 0.3f} : Rect2{p.x - 0.3f, p.z - 3, p.x + 0.3f, p.z + 3};
                        city.boxes.push_back(MakeBox("ClimbWall_" + id + "_" + std::to_string(w), CityPieceKind::ClimbWall, r, 0.15f, 10));
                    }
                    for (int o = 0; o < d.obstaclesPerBlock; ++o) {
                        Vector3 p = spot(1.5f);
                        bool low = o % 2 == 0;
                        Rect2 r{p.x - 1.2f, p.z - 0.5f, p.x + 1.2f, p.z + 0.5f};
                        city.boxes.push_back(MakeBox(std::string(low ? "ObstacleLow_" : "ObstacleMedium_") + id + "_" + std::to_string(o),
                                                     low ? CityPieceKind::ObstacleLow : CityPieceKind::ObstacleMedium, r, 0.15f,
                                                     low ? 0.8f : 1.3f));
                    }
                }
            }
            // Loose props along the kerbs facing a street.
            std::vector<int> sides;  // 0 west, 1 east, 2 south, 3 north
            // Sides without a street get no props: the city's edge, and the south of the harbour
            // row, which faces the water.
            if (kx > 0) sides.push_back(0);
            if (kx < n - 1) sides.push_back(1);
            if (kz > 0 && !harbourRow) sides.push_back(2);
            if (kz < n - 1) sides.push_back(3);
            if (sides.empty()) continue;
            for (int p = 0; p < d.propsPerBlock; ++p) {
                const PropShape& shape = kProps[static_cast<size_t>(rng.Range(0, 4))];
                int side = sides[static_cast<size_t>(rng.Range(0, static_cast<int>(sides.size())))];
                // Staying off the ends keeps props away from the corners where crossings arrive:
                // on an 86 unit side the nearest centre is 12.9 units in.
                float t = rng.Range(0.15f, 0.85f);
                // Half the larger footprint side plus 0.8 leaves at least 0.8 to the kerb on any
                // side: a bench stands 0.8 + 0.9 = 1.7 in.
                float kerb = 0.8f + std::max(shape.size.x, shape.size.z) * 0.5f;
                Vector3 at;
                switch (side) {
                    case 0: at = Vector3(slab.x0 + kerb, 0, slab.z0 + slab.D() * t); break;
                    case 1: at = Vector3(slab.x1 - kerb, 0, slab.z0 + slab.D() * t); break;
                    case 2: at = Vector3(slab.x0 + slab.W() * t, 0, slab.z0 + kerb); break;
                    default: at = Vector3(slab.x0 + slab.W() * t, 0, slab.z1 - kerb); break;
                }
                Rect2 r{at.x - shape.size.x * 0.5f, at.z - shape.size.z * 0.5f, at.x + shape.size.x * 0.5f, at.z + shape.size.z * 0.5f};
                CityBox prop = MakeBox(std::string(shape.name) + "_" + id + "_" + std::to_string(p), CityPieceKind::Prop, r, 0.15f, shape.size.y);
                prop.color = shape.color;
                city.props.push_back(prop);
            }
        }

    SpawnPointsData spawns;
    city.carMap = BuildMap(d, city.streetLines, false, &spawns.cars);
    city.pedestrianMap = BuildMap(d, city.streetLines, true, &spawns.pedestrians);
    city.spawnPoints = spawns;
    return city;
}

std::string RoadMapToJson(const RoadMapData& map) {
    return engine::ObjectJson::Write(engine::Serial<RoadMapData>::Box(map), engine::Serial<RoadMapData>::Desc());
}

std::string SpawnPointsToJson(const SpawnPointsData& spawns) {
    return engine::ObjectJson::Write(engine::Serial<SpawnPointsData>::Box(spawns), engine::Serial<SpawnPointsData>::Desc());
}

// Errors reach the caller as exceptions, with no fallback as in LoadCityDesc. JSON that reads as
// null is refused before Unbox.
RoadMapData RoadMapFromJson(const std::string& text) {
    engine::SerialValue v = engine::ObjectJson::Read(text, engine::Serial<RoadMapData>::Desc());
    if (v.IsNull()) throw engine::SerialError("not a road map");
    return engine::Serial<RoadMapData>::Unbox(v);
}

SpawnPointsData SpawnPointsFromJson(const std::string& text) {
    engine::SerialValue v = engine::ObjectJson::Read(text, engine::Serial<SpawnPointsData>::Desc());
    if (v.IsNull()) throw engine::SerialError("not a spawn point list");
    return engine::Serial<SpawnPointsData>::Unbox(v);
}

}  // namespace content
