#pragma once
// Cuts a face out upright and at a standard size and position from its
// landmarks, the way the descriptor net expects its input.
#include <span>

#include "ImageSampling.h"
#include "LandmarkNet.h"

namespace vantorel::service {

struct AlignedFace {
  RgbImage chip;           // kChipSize x kChipSize
  double rotationDegrees;  // how far the face is turned clockwise in the picture
};

inline constexpr int kChipSize = 150;

AlignedFace AlignFace(const RgbImage& picture, const Landmarks& landmarks);

// The least-squares similarity (scale, rotation, shift) taking positions in
// a chip to where those points were seen in the picture; `chip` and `seen`
// hold the same points in the same order.
AffineMap ChipToPicture(std::span<const Point> chip, std::span<const Point> seen);

}  // namespace vantorel::service
